// The table of subcommands: one line per command, its code in a file of its own.
#include <cstdio>

#include "Subcommand.h"

namespace vlapp {

int RunPlugins(const GlobalOptions& options, const std::vector<std::string>& arguments);
int RunUnits(const GlobalOptions& options, const std::vector<std::string>& arguments);

namespace {
const Subcommand kSubcommands[] = {
    {"plugins", "", "load the plug-ins and list what each installed", &RunPlugins},
    {"units", "format|parse UNIT VALUE", "format points in a unit, or read text in a unit as points", &RunUnits},
};
}  // namespace

std::span<const Subcommand> Subcommands() { return kSubcommands; }

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: vellora [--plugin-dir DIR] [--verbose] COMMAND [ARGUMENTS]\n"
               "       vellora --help\n"
               "\n"
               "options:\n"
               "  --plugin-dir DIR  load plug-ins from DIR (default: $VELLORA_PLUGIN_DIR, else the built-in folder)\n"
               "  --verbose         say more\n"
               "  --help            show this text\n"
               "\n"
               "commands:\n");
  for (const Subcommand& command : Subcommands()) {
    std::string head = std::string(command.name) + (*command.arguments ? " " : "") + command.arguments;
    std::fprintf(out, "  %-16s  %s\n", head.c_str(), command.summary);
  }
}

}  // namespace vlapp
