// "vellora units" run as a process: what format and parse print, and the exit codes of
// errors and bad usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::filesystem::path kCommand = std::filesystem::path(VELLORA_BINARY_DIR) / "app" / "vellora";

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs "vellora units ARGUMENTS" with the built plug-in folder.
Outcome RunUnits(const std::vector<std::string>& arguments) {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / "vellora-units-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const std::filesystem::path folder = pattern;
  const std::string outPath = (folder / "out").string(), errPath = (folder / "err").string();

  std::vector<std::string> args{kCommand.string(), "--plugin-dir", VELLORA_PLUGIN_DIR, "units"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return outcome;
}

TEST(VelloraUnits, FormatAndParsePrintTheirResult) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  const Case cases[] = {
      {{"parse", "p", "3p6"}, "42\n"},
      {{"parse", "Picas", "-0p4"}, "-4\n"},
      {{"parse", "cm", "2"}, "56.69291338582677\n"},
      {{"parse", "in", "3\""}, "216\n"},
      {{"parse", "zind", "1.5 in"}, "108\n"},
      {{"parse", "c", "2c6"}, "31.9696879995\n"},
      {{"parse", "pt", "12 pt"}, "12\n"},
      {{"--decimal", ",", "parse", "p", "3p6,5"}, "42.5\n"},
      {{"format", "p", "42"}, "3p6\n"},
      {{"format", "picas", "-6"}, "-0p6\n"},
      {{"format", "cm", "72"}, "2.54 cm\n"},
      {{"format", "Millimeters", "10"}, "3.528 mm\n"},
      {{"format", "Cstm", "12.25"}, "12.25 pt\n"},
      {{"--decimal", ",", "format", "p", "12.5"}, "1p0,5\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE("vellora units" + shown);
    const Outcome run = RunUnits(c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST(VelloraUnits, ErrorsExitWithOneAndBadUsageWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"parse", "ft", "2"}, 1, "no unit named 'ft'"},
      {{"parse", "p", "3px"}, 1, "cannot read '3px'"},
      {{"parse", "cm", "cm"}, 1, "cannot read 'cm'"},
      {{"format", "cm", "lots"}, 1, "not a number of points: 'lots'"},
      {{}, 2, "expected an action"},
      {{"format", "cm"}, 2, "expected an action"},
      {{"format", "cm", "1", "2"}, 2, "expected an action"},
      {{"convert", "cm", "1"}, 2, "unknown action 'convert'"},
      {{"--decimal"}, 2, "--decimal needs a separator"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE("vellora units" + shown);
    const Outcome run = RunUnits(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
