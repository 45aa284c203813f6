// "vellora session" swatch change lines as a real process: an alias change shown, undone
// and redone, and the refused lines.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

quiretest::Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

TEST(VelloraSwatchChangeLines, AnAliasChangeIsShownUndoneAndRedone) {
  const quiretest::ScratchFolder folder;
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Blue rgb 0 0 255 spot\n"
                                            "swatch 1 new Navy rgb 0 0 128 spot\n"
                                            "swatch 1 change Blue alias=Navy\n"
                                            "swatch 1 list\n"
                                            "undo 1\n"
                                            "swatch 1 list\n"
                                            "redo 1\n"
                                            "swatch 1 list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("flags: global alias spot"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("undone: Swatch Options"), std::string::npos) << run.out;
  // Hidden as an alias, shown again by the undo, hidden again by the redo.
  const size_t undone = run.out.find("undone: Swatch Options");
  // The first list, after the lines that made the two.
  const size_t made = run.out.find('\n', run.out.find(": Navy  type"));
  ASSERT_LT(made, undone) << run.out;
  const std::string before = run.out.substr(made, undone - made);
  const std::string after = run.out.substr(undone);
  EXPECT_EQ(before.find(": Blue  type"), std::string::npos) << run.out;
  const size_t redone = after.find("redone");
  ASSERT_NE(redone, std::string::npos) << run.out;
  EXPECT_NE(after.substr(0, redone).find(": Blue  type"), std::string::npos) << run.out;
  EXPECT_EQ(after.substr(redone).find(": Blue  type"), std::string::npos) << run.out;
}

// Values are written as the other swatch lines write them: with space= in its ranges, and
// without it in the ranges of the swatch's own space.
TEST(VelloraSwatchChangeLines, ValuesAreWrittenAsTheSwatchLinesWriteThem) {
  const quiretest::ScratchFolder folder;
  const quiretest::Outcome run = RunSession(folder,
                                            "new\n"
                                            "swatch 1 new Red rgb 255 0 0\n"
                                            "swatch 1 change Red name=Crimson values=200,0,0\n"
                                            "swatch 1 change Crimson space=cmyk values=0,100,50,0\n"
                                            "swatch 1 change Crimson keepalias name=Deep\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("color: rgb 200 0 0  tint: 100"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("color: cmyk 0 100 50 0  tint: 100"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": Deep\n"), std::string::npos) << run.out;
}

TEST(VelloraSwatchChangeLines, UnknownSwatchesKeysAndValuesAreRefused) {
  const quiretest::ScratchFolder folder;
  const char* lines[] = {"swatch 1 change Nothing tint=20\n", "swatch 1 change Blue bogus=1\n",
                         "swatch 1 change Blue visible=2\n", "swatch 1 change Blue model=cyan\n",
                         "swatch 1 change Blue space=none\n"};
  for (const char* line : lines) {
    const quiretest::Outcome run = RunSession(folder, std::string("new\nswatch 1 new Blue rgb 0 0 255\n") + line);
    EXPECT_NE(run.exitCode, 0) << line;
    EXPECT_NE(run.err.find("error"), std::string::npos) << line << run.err;
  }
}

}  // namespace
