// The command line's subcommands: what each is called, how it is used and what runs it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vlapp {

// Exit codes of every subcommand.
constexpr int kExitOK = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Options that every subcommand understands.
struct GlobalOptions {
  std::filesystem::path pluginDir;
  bool verbose = false;
  // Preferences, recovery folder and message log; empty: the default profile folder.
  std::filesystem::path profile;
  // Answers for the alerts that come, in order; after them the default button.
  std::vector<int16_t> answers;
};

struct Subcommand {
  const char* name;
  const char* arguments;  // what follows the name in the usage line, "" for nothing
  const char* summary;
  int (*run)(const GlobalOptions& options, const std::vector<std::string>& arguments);
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> Subcommands();

// Prints the usage text to the stream.
void PrintUsage(std::FILE* out);

}  // namespace vlapp
