// The table of subcommands: one line per command, its code in a file of its own.
#include <cstdio>

#include "SessionLines.h"
#include "Subcommand.h"

namespace vlapp {

int RunPlugins(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunUnits(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunNew(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunInfo(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunLog(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunCheck(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunSession(const GlobalOptions& options, const std::vector<std::string>& arguments);

namespace {
const Subcommand kSubcommands[] = {
    {"plugins", "", "load the plug-ins and list what each installed", &RunPlugins},
    {"units", "format|parse UNIT VALUE|list", "format points in a unit, read text in a unit as points, or list the units and their spellings", &RunUnits},
    {"new", "FILE", "make a new document and save it as FILE", &RunNew},
    {"info", "FILE", "the document's name, version, plug-ins, and the versions a conversion takes them from and to",
     &RunInfo},
    {"log", "FILE", "the report of the document's log", &RunLog},
    {"check", "FILE", "check the document's database: one line per finding, then sound or damaged (exit 1)",
     &RunCheck},
    {"session", "[SCRIPT]", "one host session: recovery, then the lines of SCRIPT or stdin", &RunSession},
};
}  // namespace

std::span<const Subcommand> Subcommands() { return kSubcommands; }

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: vellora [--plugin-dir DIR] [--profile DIR] [--answer N[,N...]] [--verbose] COMMAND [ARGUMENTS]\n"
               "       vellora --help\n"
               "\n"
               "options:\n"
               "  --plugin-dir DIR  load plug-ins from DIR (default: $VELLORA_PLUGIN_DIR, else the built-in folder)\n"
               "  --profile DIR     preferences, recovery folder and message log (default: $XDG_STATE_HOME/vellora,\n"
               "                    else ~/.local/state/vellora)\n"
               "  --answer N,...    answer the alerts that come with these buttons, in order, then ask at the terminal\n"
               "                    (a number that names no button of its alert is refused)\n"
               "  --verbose         say more\n"
               "  --help            show this text\n"
               "\n"
               "commands:\n");
  for (const Subcommand& command : Subcommands()) {
    std::string head = std::string(command.name) + (*command.arguments ? " " : "") + command.arguments;
    std::fprintf(out, "  %-16s  %s\n", head.c_str(), command.summary);
  }
  std::fprintf(out, "\nsession lines (N is a document's number; a failing line prints an error and the session goes on):\n");
  PrintSessionLines(out);
}

}  // namespace vlapp
