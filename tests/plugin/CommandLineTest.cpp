// The vellora command run as a process: what "plugins" prints, where it looks for
// plug-ins, and the exit codes of errors and bad usage.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "PlugInTestSupport.h"

extern char** environ;

namespace {

const std::filesystem::path kCommand = std::filesystem::path(VELLORA_BINARY_DIR) / "app" / "vellora";

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A fresh folder of its own, removed at the end: tests run side by side.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "vellora-cli-XXXXXX").string();
    if (mkdtemp(pattern.data())) fPath = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!fPath.empty()) std::filesystem::remove_all(fPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the command with the arguments; environment entries with an empty value are removed.
Outcome RunVellora(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {}) {
  const ScratchFolder folder;
  const std::string outPath = (folder.Path() / "out").string(), errPath = (folder.Path() / "err").string();

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [key, value] : environment)
    if (!value.empty()) env.push_back(key + "=" + value);

  std::vector<std::string> args{kCommand.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return outcome;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = ReadAll(outPath);
  outcome.err = ReadAll(errPath);
  return outcome;
}

std::string ExpectedPlugInLine() {
  const std::size_t count = quiretest::LinkedFactories().size();
  return "plug-in 0x16301 Quire 5.17: " + std::to_string(count) + " implementation" + (count == 1 ? "" : "s") + "\n";
}

class EmptyFolder : public ::testing::Test {
 protected:
  ScratchFolder fEmpty;
  const std::filesystem::path& fFolder = fEmpty.Path();
};

TEST(VelloraPlugins, PrintsEachPlugInWithItsImplementationCount) {
  const Outcome run = RunVellora({"plugins"}, {{"VELLORA_PLUGIN_DIR", ""}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, ExpectedPlugInLine());
  EXPECT_EQ(run.err, "");
}

TEST(VelloraPlugins, VerboseNamesEveryImplementation) {
  const Outcome run = RunVellora({"plugins", "--verbose"}, {{"VELLORA_PLUGIN_DIR", ""}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind(ExpectedPlugInLine(), 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\n  implementation 0x16334 WqrResourceTypeService\n"), std::string::npos) << run.out;
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("\n  implementation "); at != std::string::npos;
       at = run.out.find("\n  implementation ", at + 1))
    ++lines;
  EXPECT_EQ(lines, quiretest::LinkedFactories().size());
}

// A copy of the built plug-in whose resources name one class more, with an implementation
// that no plug-in installs.
TEST(VelloraPlugins, VerboseListsPairsThatNoPlugInImplements) {
  const ScratchFolder folder;
  namespace fs = std::filesystem;
  fs::copy_file(quiretest::kLibrary, folder.Path() / "libquire.so");
  fs::copy(quiretest::kResourceFolder, folder.Path() / "quire.res", fs::copy_options::recursive);
  std::ofstream(folder.Path() / "quire.res" / "unimplemented.bosses")
      << "implementation 0x163ff QuireProbe\n"
         "boss 0xf90ff kQuireProbeBoss {\n  0xfd003 -> 0x163ff\n}\n";

  const Outcome quiet = RunVellora({"--plugin-dir", folder.Path().string(), "plugins"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, ExpectedPlugInLine());

  const Outcome verbose = RunVellora({"--plugin-dir", folder.Path().string(), "--verbose", "plugins"});
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_NE(verbose.out.find("not implemented by any plug-in:\n"
                             "  class 0xf90ff (kQuireProbeBoss) interface 0xfd003 -> implementation 0x163ff (QuireProbe)\n"),
            std::string::npos)
      << verbose.out;
}

TEST_F(EmptyFolder, ThePlugInFolderComesFromTheOptionThenTheEnvironment) {
  const std::string real = VELLORA_PLUGIN_DIR, empty = fFolder.string();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string environment;
    int exitCode;
  };
  const Case cases[] = {
      {"environment", {"plugins"}, empty, 1},
      {"option over environment", {"--plugin-dir", real, "plugins"}, empty, 0},
      {"option after the command", {"plugins", "--plugin-dir=" + empty}, real, 1},
      {"missing folder", {"--plugin-dir", empty + "/absent", "plugins"}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunVellora(c.arguments, {{"VELLORA_PLUGIN_DIR", c.environment}});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.out, ExpectedPlugInLine());
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("vellora plugins: ", 0), 0u) << run.err;
    }
  }
}

TEST(VelloraUsage, BadUsageExitsWithTwoAndHelpWithZero) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  };
  const Case cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"--frobnicate", "plugins"}, 2},
      {{"plugins", "extra"}, 2},
      {{"plugins", "--frobnicate"}, 2},
      {{"--plugin-dir"}, 2},
      {{"--plugin-dir="}, 2},
      {{"--help"}, 0},
      {{"plugins", "--help"}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE("vellora" + shown);
    const Outcome run = RunVellora(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::string& usage = c.exitCode == 0 ? run.out : run.err;
    EXPECT_NE(usage.find("vellora"), std::string::npos) << usage;
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find("  plugins "), std::string::npos) << run.out;
    }
  }
}

}  // namespace
