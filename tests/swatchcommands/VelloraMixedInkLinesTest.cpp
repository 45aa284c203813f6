// "vellora session" mixedink lines as a real process: a group made, renamed, undone and
// redone on a saved document opened again, and refusals that say why.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

// Feeds lines to a vellora session running as its own process and judges it by exit code and
// printed text alone. Each session gets a new scratch folder, and its documents are numbered from
// 1 as they are made or opened. The spot colors have to be made before a mixedink line can name
// them as inks. A refused line makes the exit code nonzero, yet the lines after it still run, so a
// closing list can show what the refusal left behind.
quiretest::Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

TEST(VelloraMixedInkLines, AGroupIsMadeRenamedUndoneAndRedoneOnASavedDocument) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "g.vld").string();
  // An ink is written as first tint, step and repeat count, and tints past 100 are dropped. Blue
  // 10 10 2 gives 10, 20 and 30, Red 50 50 5 only 50 and 100, so the group has 3 x 2 = 6 children.
  // The reopened file is document 2, as the number of the closed one is not used again.
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Blue rgb 0 0 255 spot\n"
                                            "swatch 1 new Red rgb 255 0 0 spot\n"
                                            "mixedink 1 new G Blue 10 10 2 Red 50 50 5\n"
                                            "saveas 1 " + file + "\n"
                                            "close 1\n"
                                            "open " + file + "\n"
                                            "mixedink 2 change G name=Navy\n"
                                            "undo 2\n"
                                            "mixedink 2 show G\n"
                                            "redo 2\n"
                                            "mixedink 2 show Navy\n");
  // Exit code 0 also covers the two show lines: G must be found again after the undo, and Navy
  // after the redo.
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("mixedink 0x"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": G  children: 6"), std::string::npos) << run.out;
  // The last child pairs the highest tint of each ink; the first child, checked below, pairs the
  // lowest.
  EXPECT_NE(run.out.find("  G Swatch 6  tints: 30 100"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("undone: Swatch Options"), std::string::npos) << run.out;
  // Children carry the group's name, so a rename has to reach them as well.
  EXPECT_NE(run.out.find("  Navy Swatch 1  tints: 10 50"), std::string::npos) << run.out;
  // No name shows a string key.
  EXPECT_EQ(run.out.find(" k"), std::string::npos) << run.out;
}

// Converted and deleted, the group is gone and each child is listed as a plain color.
TEST(VelloraMixedInkLines, ChildrenThatLeaveTheGroupAreListed) {
  const quiretest::ScratchFolder folder;
  // Blue 20 40 1 gives 20 and 60, Red 50 50 0 only 50, hence exactly two children to look for.
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Blue rgb 0 0 255 spot\n"
                                            "swatch 1 new Red rgb 255 0 0 spot\n"
                                            "mixedink 1 new G Blue 20 40 1 Red 50 50 0\n"
                                            "mixedink 1 change G process delete\n");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find(": deleted\n"), std::string::npos) << run.out;
  // The leading line break in the searched text ties it to the start of an output line.
  for (const char* child : {"G Swatch 1", "G Swatch 2"})
    EXPECT_NE(run.out.find(std::string("\n  left the group: ") + child + "  cmyk: "), std::string::npos)
        << child << "\n" << run.out;
}

TEST(VelloraMixedInkLines, RefusalsSayWhy) {
  const quiretest::ScratchFolder folder;
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"mixedink 1 new G Blue 10 10 -1 Red 0 0 0", "a repeat count is 0 or more"},
      {"mixedink 1 new G Blue 10 0 1000 Red 0 0 1000",
       "error 0x16325: nothing was made: the group would have more than 1000 children"},
      {"mixedink 1 new G Blue 10 10 1", "two or more different inks"},
      {"mixedink 1 change Blue name=X", "Blue is not a mixed-ink group"},
  };
  // Every case gets a session of its own, so nothing made by one can satisfy or upset the next.
  for (const Case& c : cases) {
    const quiretest::Outcome run = RunSession(folder, std::string("new\nswatch 1 new Blue rgb 0 0 255 spot\n"
                                                                  "swatch 1 new Red rgb 255 0 0 spot\n") +
                                                          c.line + "\nswatch 1 list\n");
    EXPECT_NE(run.exitCode, 0) << c.line;
    EXPECT_NE((run.out + run.err).find(c.why), std::string::npos) << c.line << "\n" << run.out << run.err;
    // A child would be listed as "G Swatch 1". The capital S keeps the search from matching the
    // lower-case command word.
    EXPECT_EQ(run.out.find("Swatch 1"), std::string::npos) << "something was made: " << run.out;
  }
}

}  // namespace
