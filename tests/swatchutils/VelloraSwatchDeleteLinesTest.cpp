// `swatch N delete …` and `swatch N usage` through the command line: uses of page items
// and text re-pointed and kept through save, open, undo and redo; what may not go stays,
// with the reason; the usage split and the deletion of what nothing uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using quiretest::RunCheck;
using quiretest::RunVelloraSession;
using velloratest::Lines;

// Blue 0x40 (spot), Red 0x41, Green 0x42, a rectangle 0x43 filled with Red and stroked
// with Blue, and a text frame 0x44 whose story 0x45 has its first two characters in Red.
const std::string kPainted =
    "new\n"
    "swatch 1 new Blue rgb 0 0 255 spot\n"
    "swatch 1 new Red rgb 255 0 0\n"
    "swatch 1 new Green rgb 0 255 0\n"
    "item 1 new rect 1 10 10 50 50\n"
    "item 1 apply 0x43 0 Red\n"
    "item 1 apply 0x43 1 Blue\n"
    "item 1 new text 1 100 100 80 40 Hello\n"
    "item 1 apply 0x44 0 Red text=0:2\n";

// The attributes are printed three times: after the deletion, after the undo and after reopening.
// Nothing is printed right after the redo, so the reopened file is what proves that the redo
// re-pointed the uses again.
TEST(VelloraSwatchDeleteLines, ReplacementRepointsItemsAndTextThroughSaveUndoAndRedo) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Replaced.vldb").string();
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "swatch 1 delete Red replace=Green\n"
                                                    "item 1 attrs 0x43\n"
                                                    "item 1 attrs 0x44 text=0:2\n"
                                                    "undo 1\n"
                                                    "item 1 attrs 0x43\n"
                                                    "item 1 attrs 0x44 text=0:2\n"
                                                    "redo 1\n"
                                                    "saveas 1 " + file + "\n"
                                                    "close 1\n"
                                                    "open " + file + "\n"
                                                    "item 2 attrs 0x43\n"
                                                    "item 2 attrs 0x44 text=0:2\n"
                                                    "swatch 2 list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "deleted: "), std::vector<std::string>{"deleted: 0x41 Red"}) << run.out;
  // UIDs expected at the three stages: Green 0x42 after the deletion, Red 0x41 after the undo,
  // Green again in the reopened file. The fill and the text go through the same sequence.
  const std::vector<std::string> greenRedGreen = {"0x42", "0x41", "0x42"};
  const std::vector<std::string> fills = Lines(run.out, "target 0 swatch: ");
  const std::vector<std::string> texts = Lines(run.out, "text 0 swatch: ");
  // The loop below indexes both lists up to 2, so a shorter list has to end the test here.
  ASSERT_EQ(fills.size(), 3u) << run.out;
  ASSERT_EQ(texts.size(), 3u) << run.out;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fills[i], "target 0 swatch: " + greenRedGreen[i] + " tint: none flag: none") << i;
    EXPECT_EQ(texts[i], "text 0 swatch: " + greenRedGreen[i] + " tint: none flag: none") << i;
  }
  // Only uses of Red may move. The stroke names Blue, so the three printouts all show 0x40,
  // whatever stage the deletion is in.
  EXPECT_EQ(Lines(run.out, "target 1 swatch: 0x40").size(), 3u) << "the stroke keeps Blue: " << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), std::vector<std::string>{"undone: Delete Swatch"}) << run.out;
  // The one line left is the one printed when Red was made. A second would mean that the list of
  // document 2 still holds it.
  EXPECT_EQ(Lines(run.out, "swatch 0x41: Red").size(), 1u) << "gone from the reopened list: " << run.out;
  // The check runs as a separate command on the saved file, so it judges what was written and not
  // the state the session had in memory.
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// Without a replacement (replace=none) the uses go to None; a locked swatch and None stay,
// saying why, and the document stays sound.
TEST(VelloraSwatchDeleteLines, WithoutReplacementUsesGoToNoneAndWhatMayNotGoStays) {
  // The four delete lines differ in outcome. Blue alone is locked and None is reserved, so both
  // lines fail. Red with Blue succeeds in part: Red goes and Blue is reported as kept. Green
  // cannot be its own replacement, so that line fails as well. The session carries on after a
  // failed line, which lets the later lines show the result.
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Kept.vldb").string();
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "swatch 1 lock add Blue\n"
                                                    "swatch 1 delete Blue\n"
                                                    "swatch 1 delete None\n"
                                                    "swatch 1 delete Red Blue replace=none\n"
                                                    "swatch 1 delete Green replace=Green\n"
                                                    "item 1 attrs 0x43\n"
                                                    "item 1 attrs 0x44 text=0:2\n"
                                                    "swatch 1 list\n"
                                                    "saveas 1 " + file + "\n");
  // A failed line gives the session exit code 1 even though the lines after it ran and the file
  // was saved.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("nothing was deleted: 0x40 Blue may not be deleted (locked or reserved, or a swatch that stays needs it)"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing was deleted: 0xc None may not be deleted"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the replacement 0x42 Green is among the swatches to delete"), std::string::npos) << run.err;
  // Three errors from four delete lines: the partly successful one reports Blue on the normal
  // output instead, as the "kept: " line checked below.
  EXPECT_EQ(Lines(run.err, "error 0x").size(), 3u) << run.err;
  EXPECT_EQ(Lines(run.out, "deleted: "), std::vector<std::string>{"deleted: 0x41 Red"}) << run.out;
  EXPECT_EQ(Lines(run.out, "kept: "),
            std::vector<std::string>{"kept: 0x40 Blue: may not be deleted (locked or reserved, or a swatch that stays needs it)"})
      << run.out;
  // 0xc is the UID of None. The rectangle's fill was Red, so replace=none sends it there.
  EXPECT_EQ(Lines(run.out, "target 0 swatch: "), std::vector<std::string>{"target 0 swatch: 0xc tint: none flag: none"})
      << "the fill went to None: " << run.out;
  // Blue stayed, so the stroke must still name 0x40; being listed for deletion alone may not
  // disturb a swatch's uses.
  EXPECT_EQ(Lines(run.out, "target 1 swatch: "), std::vector<std::string>{"target 1 swatch: 0x40 tint: none flag: none"})
      << run.out;
  EXPECT_EQ(Lines(run.out, "text 0 swatch: "), std::vector<std::string>{"text 0 swatch: 0xc tint: none flag: none"})
      << run.out;
  // Printed when made, then listed.
  EXPECT_EQ(Lines(run.out, "swatch 0x40: Blue").size(), 2u) << run.out;
  // None is there without being made, so it appears in the list only, while Blue and Green also
  // have the line from their making.
  EXPECT_EQ(Lines(run.out, "swatch 0xc: None").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "swatch 0x42: Green").size(), 2u) << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// Without a replacement a tint a page item keeps locked would go with its base: the base
// stays, and the file has no item naming a gone swatch.
TEST(VelloraSwatchDeleteLines, ALockedTintKeepsItsBase) {
  // The UIDs follow the order of making: Blue 0x40, its 50 % tint 0x41, Red 0x42 and the rectangle
  // 0x43. The item's locked list and the lock count are set by separate lines, and both name the
  // tint, not Blue. Blue itself carries no lock.
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "LockedTint.vldb").string();
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Blue rgb 0 0 255 spot\n"
                                        "swatch 1 tint Blue 50\n"
                                        "swatch 1 new Red rgb 255 0 0\n"
                                        "item 1 new rect 1 10 10 50 50\n"
                                        "item 1 locked 0x43 0x41\n"
                                        "swatch 1 lock add 0x41\n"
                                        "swatch 1 delete Blue replace=none\n"
                                        "swatch 1 delete Blue Red replace=none\n"
                                        "saveas 1 " + file + "\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // With Blue as the only name nothing can go, so the line is an error. This is the one that makes
  // the exit code 1.
  EXPECT_NE(run.err.find("nothing was deleted: 0x40 Blue may not be deleted"), std::string::npos) << run.err;
  // With Red beside it the same refusal no longer fails the line: Red, which nothing uses, goes,
  // and Blue is listed as kept.
  EXPECT_EQ(Lines(run.out, "deleted: "), std::vector<std::string>{"deleted: 0x42 Red"}) << run.out;
  EXPECT_EQ(Lines(run.out, "kept: 0x40 Blue").size(), 1u) << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// The split, then the deletion of what nothing uses as one step; a used tint keeps its base.
TEST(VelloraSwatchDeleteLines, UsageSplitsTheListAndUnusedSwatchesGoInOneStep) {
  // The rectangle 0x44 is filled with the tint 0x41 and stroked with Red 0x42. No item names Blue
  // 0x40 directly; it counts as used because the tint needs it. That leaves Pink 0x43 as the only
  // unused swatch.
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Blue rgb 0 0 255 spot\n"
                                        "swatch 1 tint Blue 40\n"
                                        "swatch 1 new Red rgb 255 0 0\n"
                                        "swatch 1 new Pink rgb 255 128 128\n"
                                        "item 1 new rect 1 10 10 50 50\n"
                                        "item 1 apply 0x44 0 0x41\n"
                                        "item 1 apply 0x44 1 Red\n"
                                        "swatch 1 usage\n"
                                        "swatch 1 delete unused\n"
                                        "swatch 1 usage\n"
                                        "undo 1\n"
                                        "swatch 1 delete unused\n"
                                        "swatch 1 delete unused\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Usage runs twice, before and after the first deletion, so a swatch in use must be printed
  // twice. The tint is listed under its base's name, hence two UIDs with Blue. None, Paper, Black
  // and Registration count as used although no item here names them.
  const std::vector<std::string> used = Lines(run.out, "used: ");
  for (const char* swatch : {"used: 0x40 Blue", "used: 0x41 Blue", "used: 0x42 Red", "used: 0xc None",
                             "used: 0xd Paper", "used: 0x9 Black", "used: 0xe Registration"})
    EXPECT_EQ(std::count(used.begin(), used.end(), swatch), 2) << swatch << "\n" << run.out;
  EXPECT_EQ(std::count(used.begin(), used.end(), std::string("used: 0x43 Pink")), 0) << run.out;
  // Once only: by the second usage line Pink has been deleted, so it is on neither side of the
  // split.
  EXPECT_EQ(Lines(run.out, "unused: 0x43 Pink").size(), 1u) << run.out;
  // The first deletion and the one after the undo both remove Pink, under the same UID, since the
  // undo brings it back as it was.
  EXPECT_EQ(Lines(run.out, "deleted: 0x43 Pink").size(), 2u) << run.out;
  EXPECT_EQ(Lines(run.out, "undone: Delete Swatches").size(), 1u) << run.out;
  // The third deletion finds nothing left to remove. It says so and is no error, which is why the
  // exit code above can be 0.
  EXPECT_EQ(Lines(run.out, "deleted: none").size(), 1u) << run.out;
  // The swatches made here run from 0x40 to 0x43, so this prefix matches the deletion of any of
  // them. Two hits, both already known to be Pink, leave no room for another.
  EXPECT_TRUE(Lines(run.out, "deleted: 0x4").size() == 2u) << "only Pink goes, twice: " << run.out;
}

// Each of the six lines after new is refused for a reason of its own or for its target, and a
// refusal does not end the session.
TEST(VelloraSwatchDeleteLines, RefusalsSayWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 delete\n"
                                        "swatch 1 delete Nothing\n"
                                        "swatch 1 delete Paper replace=Nothing\n"
                                        "swatch 1 usage extra\n"
                                        "swatch app usage\n"
                                        "swatch app delete unused\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("swatch N delete NAME... [replace=R|none]"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no swatch named Nothing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no swatch named Nothing to replace with"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("swatch N usage"), std::string::npos) << run.err;
  // Both app lines end in this error: usage and delete unused need page content to search for
  // uses, so they share one refusal.
  EXPECT_EQ(Lines(run.err, "error 0x1: the content of app cannot be walked for uses").size(), 2u) << run.err;
  // One error for each refused line: the missing name, the unknown swatch, the unknown
  // replacement, the extra word after usage, and the two app lines.
  EXPECT_EQ(Lines(run.err, "error 0x").size(), 6u) << run.err;
}

}  // namespace

namespace {

// A mixed ink whose other ink is replaced by Gold's has one ink left: the deletion turns
// it into a tint of Gold and says so; undo brings the mixed ink back.
TEST(VelloraSwatchDeleteLines, AMixedInkLeftWithOneInkIsSaidToBecomeATint) {
  // Teal is in use by Mix, so replacing it with Gold changes Mix as well. Both parts then name the
  // same ink, and the deletion has to rewrite the swatch instead of only re-pointing it.
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                        "swatch 1 new Teal cmyk 100 0 40 0 spot\n"
                                        "swatch 1 new Mix mix Gold 40 Teal 60\n"
                                        "swatch 1 delete Teal replace=Gold\n"
                                        "undo 1\n"
                                        "swatch 1 show Mix\n",
                                        "2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "deleted: "), std::vector<std::string>{"deleted: 0x42 Teal"}) << run.out;
  // Gold at 40 and Gold at 60 combine as 1 - 0.6 * 0.4.
  EXPECT_EQ(Lines(run.out, "converted: "), std::vector<std::string>{"converted: Mix -> 76% of Gold"}) << run.out;
  // Only the show after the undo prints a tip. Both inks with their old percentages show that the
  // undo restored Mix along with Teal.
  EXPECT_EQ(Lines(run.out, "tip: "), std::vector<std::string>{"tip: Gold=40, Teal=60"}) << run.out;
}

}  // namespace
