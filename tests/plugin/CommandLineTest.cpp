// The vellora command run as a process: what "plugins" prints, where it looks for
// plug-ins, and the exit codes of errors and bad usage.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "PlugInTestSupport.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using quiretest::RunVellora;
using quiretest::ScratchFolder;
const std::filesystem::path kCommand = quiretest::kVelloraCommand;

// The count comes from the factories linked into this test process, so a new implementation needs
// no edit here, as long as the built plug-in holds the same set. One factory gives "1
// implementation"; zero or two give the plural "s".
std::string ExpectedPlugInLine() {
  const std::size_t count = quiretest::LinkedFactories().size();
  return "plug-in 0x16301 Quire 5.17: " + std::to_string(count) + " implementation" + (count == 1 ? "" : "s") + "\n";
}

class EmptyFolder : public ::testing::Test {
 protected:
  // fEmpty must stay declared before fFolder: members are initialised in declaration order, and
  // fFolder refers to the path that fEmpty holds.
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
  // rfind with start position 0 can match only at the beginning, so this is a prefix test: verbose
  // output must open with the same line as the plain run.
  EXPECT_EQ(run.out.rfind(ExpectedPlugInLine(), 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\n  implementation 0x16334 WqrResourceTypeService\n"), std::string::npos) << run.out;
  std::size_t lines = 0;
  // The pattern starts with a newline, so only lines indented by two spaces count, and the summary
  // line, where the word stands in the middle, does not. Each search resumes one character past
  // the last match.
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
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command starts and reads it.
  std::ofstream(folder.Path() / "quire.res" / "unimplemented.bosses")
      << "implementation 0x163ff QuireProbe\n"
         "boss 0xf90ff kQuireProbeBoss {\n  0xfd003 -> 0x163ff\n}\n";

  const Outcome quiet = RunVellora({"--plugin-dir", folder.Path().string(), "plugins"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  // Without --verbose the output must match exactly, so the added definitions neither raise the
  // count nor print a line.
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
  // The rows that set both sources point them at different folders, so the exit code shows which
  // one won. In the second row the option names the real folder and the variable the empty one: 0
  // means the option was used, 1 would mean the variable was.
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
      // A failed run leaves standard output empty, so a script reading it never takes part of a
      // list for a whole one.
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
  // Code 2 is kept for a malformed command line; a well-formed command that finds no plug-in exits
  // with 1, as the folder test above expects.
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
    // Requested help is normal output and goes to standard output; after bad usage the text goes
    // to standard error.
    const std::string& usage = c.exitCode == 0 ? run.out : run.err;
    EXPECT_NE(usage.find("vellora"), std::string::npos) << usage;
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find("  plugins "), std::string::npos) << run.out;
    }
  }
}

}  // namespace
