// vellora: the command-line host. Reads the common options, then hands the rest of the
// command line to the subcommand it names.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Subcommand.h"

namespace {

using vlapp::GlobalOptions;
using vlapp::Subcommand;

struct CommandLine {
  GlobalOptions options;
  bool help = false;
  const Subcommand* command = nullptr;
  std::vector<std::string> arguments;
};

const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& command : vlapp::Subcommands())
    if (name == command.name) return &command;
  return nullptr;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vellora: %s\n\n", message.c_str());
  vlapp::PrintUsage(stderr);
  return vlapp::kExitUsage;
}

// The common options may stand before or after the command's name; everything else after
// the name (its own options too), and everything after "--", goes to the command.
bool Parse(int argc, char** argv, CommandLine& line, std::string& error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      line.help = true;
    } else if (!optionsEnded && (arg == "--verbose" || arg == "-v")) {
      line.options.verbose = true;
    } else if (!optionsEnded && arg == "--plugin-dir") {
      if (i + 1 >= argc || !*argv[i + 1]) {
        error = "--plugin-dir needs a folder";
        return false;
      }
      line.options.pluginDir = argv[++i];
    } else if (!optionsEnded && arg.rfind("--plugin-dir=", 0) == 0) {
      line.options.pluginDir = arg.substr(std::strlen("--plugin-dir="));
      if (line.options.pluginDir.empty()) {
        error = "--plugin-dir needs a folder";
        return false;
      }
    } else if (!optionsEnded && !line.command && arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
      return false;
    } else if (!line.command) {
      line.command = FindSubcommand(arg);
      if (!line.command) {
        error = "unknown command '" + arg + "'";
        return false;
      }
    } else {
      line.arguments.push_back(arg);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  std::string error;
  if (!Parse(argc, argv, line, error)) return UsageError(error);
  if (line.help) {
    vlapp::PrintUsage(stdout);
    return vlapp::kExitOK;
  }
  if (!line.command) return UsageError("no command given");
  return line.command->run(line.options, line.arguments);
}
