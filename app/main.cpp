// vellora: the command-line host. Reads the common options, then hands the rest of the
// command line to the subcommand it names.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "AppHost.h"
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

// "--name VALUE" or "--name=VALUE": the value, with i moved past it. Nullopt when arg is
// another option; an empty value is reported as missing.
std::optional<std::string> OptionValue(const char* name, int argc, char** argv, int& i, std::string& error) {
  const std::string arg = argv[i];
  const std::string option = std::string("--") + name;
  if (arg == option) {
    if (i + 1 < argc && *argv[i + 1]) return std::string(argv[++i]);
  } else if (arg.rfind(option + "=", 0) == 0) {
    if (arg.size() > option.size() + 1) return arg.substr(option.size() + 1);
  } else {
    return std::nullopt;
  }
  error = option + " needs a value";
  return std::string();
}

// "1,2,3": button numbers, each 0 to 99 (one that names no button of its alert is refused
// when the alert comes).
bool ParseAnswers(const std::string& text, std::vector<int16_t>& answers, std::string& error) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    int value = 0;
    const auto [stop, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || ec != std::errc() || stop != item.data() + item.size() || value < 0 || value > 99) {
      error = "--answer takes button numbers separated by commas, not '" + text + "'";
      return false;
    }
    answers.push_back(static_cast<int16_t>(value));
    start = end + 1;
  }
  return true;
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
    } else if (auto profile = optionsEnded ? std::nullopt : OptionValue("profile", argc, argv, i, error)) {
      if (profile->empty()) return false;
      line.options.profile = *profile;
    } else if (auto answers = optionsEnded ? std::nullopt : OptionValue("answer", argc, argv, i, error)) {
      if (answers->empty() || !ParseAnswers(*answers, line.options.answers, error)) return false;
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
  const int status = line.command->run(line.options, line.arguments);
  // An answer that named no button was refused: the command did not run as asked.
  return status == vlapp::kExitOK && vlapp::CountRefusedAnswers() > 0 ? vlapp::kExitError : status;
}
