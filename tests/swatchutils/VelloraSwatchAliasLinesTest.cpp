// "vellora session" alias lines as a real process: swatch N change with alias= alone goes
// through the swatch utilities, one undo step for every swatch named, kept by a save.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

// Both tests run through here, so their lines go to one session in the test's own scratch folder,
// and the captured output and exit code come back for checking.
quiretest::Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

// The search restarts one character after each hit, so overlapping hits count as well:
// Count("aaa", "aa") is 2. A part that does not occur gives 0.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One change line names two swatches, so a single undo 1 has to take both aliases back. After
// close 1 the reopened file is document 2, which is why the later lines address 2.
TEST(VelloraSwatchAliasLines, AliasesOfSeveralSwatchesAreOneStepAndAreSaved) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "aliases.vdoc").string();
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Navy rgb 0 0 128 spot\n"
                                            "swatch 1 new Blue rgb 0 0 255 spot\n"
                                            "swatch 1 new Sky rgb 0 128 255\n"
                                            "swatch 1 change Blue Sky alias=Navy\n"
                                            "undo 1\n"
                                            "swatch 1 show Blue\n"
                                            "swatch 1 show Sky\n"
                                            "redo 1\n"
                                            "saveas 1 " + file + "\n"
                                            "close 1\n"
                                            "open " + file + "\n"
                                            "swatch 2 show Blue\n"
                                            "swatch 2 show Sky\n"
                                            "ink 2 list\n"
                                            "swatch 2 change Sky alias=none\n"
                                            "swatch 2 list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  // These markers cut the output into stages: the undo, the reopening, and the first line that
  // names Navy as an alias, which is the ink list's line for Blue.
  const size_t undone = run.out.find("undone:"), reopened = run.out.find("doc 2:"),
               cleared = run.out.find("alias: Navy");
  // The cuts below depend on all three markers, because substr throws when its start is npos.
  // Stopping here also prints the whole output.
  ASSERT_TRUE(undone != std::string::npos && reopened != std::string::npos && cleared != std::string::npos) << run.out;
  const std::string made = run.out.substr(0, undone), back = run.out.substr(undone, reopened - undone),
                    opened = run.out.substr(reopened, cleared - reopened), after = run.out.substr(cleared);
  // The change line prints the swatches it changed, so the flag shows once for Blue and once for
  // Sky before the undo.
  EXPECT_EQ(Count(made, "flags: global alias"), 2u) << made;
  // The leading space matters: the file is called aliases.vdoc, and its name follows a path
  // separator, so an echoed path does not count as a hit.
  EXPECT_EQ(Count(back, " alias"), 0u) << back;
  EXPECT_EQ(Count(opened, "flags: global alias"), 2u) << opened;
  // The spot swatch's ink stands for the alias's ink.
  EXPECT_NE(run.out.find("ink 0x", reopened), std::string::npos) << opened;
  EXPECT_NE(run.out.find(": Blue  order: 5  refs: 1  process: no  alias: Navy"), std::string::npos) << run.out;
  // Cleared: Sky is shown without the flag and is listed again.
  EXPECT_EQ(Count(after, "flags: global alias"), 0u) << after;
  EXPECT_NE(after.find("Sky"), std::string::npos) << after;
}

// Blue already stands for Navy, so Navy alias=Blue would close the loop Navy, Blue, Navy. Sky
// alias=Blue would be possible by itself, but it shares the line with Navy and must be dropped
// too.
TEST(VelloraSwatchAliasLines, AnAliasLeadingBackToItsSwatchChangesNothing) {
  const quiretest::ScratchFolder folder;
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Navy rgb 0 0 128\n"
                                            "swatch 1 new Blue rgb 0 0 255\n"
                                            "swatch 1 new Sky rgb 0 128 255\n"
                                            "swatch 1 change Blue alias=Navy\n"
                                            "swatch 1 change Sky Navy alias=Blue\n"
                                            "swatch 1 show Sky\n");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("Navy would stand for itself; nothing was changed"), std::string::npos) << run.err;
  // Sky's alias went with the rest of the line.
  const size_t shown = run.out.rfind("swatch 0x");
  // The last "swatch 0x" is the one from the closing show. Without this stop, a search from npos
  // would find nothing and the check for a missing alias would pass without having looked at Sky.
  ASSERT_NE(shown, std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": Sky\n", shown), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("alias", shown), std::string::npos) << run.out;
}

}  // namespace
