// "vellora session" lines of the facade's deletion, merge and duplication as a real
// process: where the uses of deleted swatches go, the question about ink aliases, merges
// as one recorded step, and the duplicate line without options.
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
using Texts = std::vector<std::string>;

// Blue 0x40 (spot), Red 0x41, Green 0x42, a rectangle 0x43 filled with Red and stroked
// with Blue.
const std::string kPainted =
    "new\n"
    "swatch 1 new Blue rgb 0 0 255 spot\n"
    "swatch 1 new Red rgb 255 0 0\n"
    "swatch 1 new Green rgb 0 255 0\n"
    "item 1 new rect 1 10 10 50 50\n"
    "item 1 apply 0x43 0 Red\n"
    "item 1 apply 0x43 1 Blue\n";

// A plain delete hands the uses to Black, replace=none to nothing (None), replace=R to R;
// each is one step, and the Black one lasts through save and open.
TEST(VelloraFacadeDeleteLines, APlainDeleteHandsUsesToBlack) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Black.vldb").string();
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "swatch 1 delete Red replace=none\n"
                                                    "item 1 attrs 0x43\n"
                                                    "undo 1\n"
                                                    "swatch 1 delete Red replace=Green\n"
                                                    "item 1 attrs 0x43\n"
                                                    "undo 1\n"
                                                    "swatch 1 delete Red\n"
                                                    "item 1 attrs 0x43\n"
                                                    "saveas 1 " + file + "\n"
                                                    "close 1\n"
                                                    "open " + file + "\n"
                                                    "item 2 attrs 0x43\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "deleted: "), (Texts(3, "deleted: 0x41 Red"))) << run.out;
  EXPECT_EQ(Lines(run.out, "target 0 swatch: "),
            (Texts{"target 0 swatch: 0xc tint: none flag: none", "target 0 swatch: 0x42 tint: none flag: none",
                   "target 0 swatch: 0x9 tint: none flag: none", "target 0 swatch: 0x9 tint: none flag: none"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), (Texts(2, "undone: Delete Swatch"))) << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// ask: what nothing uses goes without a question; a spot color in use whose ink takes part
// in an alias is asked about (Cancel keeps it, saying why; OK hands its uses to Black).
TEST(VelloraFacadeDeleteLines, AskQuestionsOnlyASpotInUseWithAnAliasedInk) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "swatch 1 new Gold rgb 255 200 0 spot\n"
                                                    "swatch 1 new Lone rgb 9 9 9\n"
                                                    "ink 1 alias Gold Blue\n"
                                                    "swatch 1 delete Lone ask\n"
                                                    "swatch 1 delete Blue ask\n"
                                                    "swatch 1 delete Blue ask\n"
                                                    "item 1 attrs 0x43\n"
                                                    "swatch 1 delete Red ask replace=Green\n",
                                        "2,1");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "deleted: "), (Texts{"deleted: 0x46 Lone", "deleted: 0x40 Blue"})) << run.out;
  EXPECT_EQ(Lines(run.err, "alert: Some of the spot colors being deleted").size(), 2u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x16312: nothing was deleted: the question about ink aliases was not answered OK")
                .size(),
            1u)
      << run.err;
  EXPECT_EQ(Lines(run.out, "target 1 swatch: "), (Texts{"target 1 swatch: 0x9 tint: none flag: none"})) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: ask takes no replacement").size(), 1u) << run.err;
}

// merge: the sources' uses go to the target, one step, one recorded event; what cannot be
// merged is refused or kept, saying why.
TEST(VelloraFacadeDeleteLines, MergeIsOneRecordedStepAndRefusalsSayWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "record on\n"
                                                    "swatch 1 delete Green\n"
                                                    "swatch 1 new Green rgb 0 255 0\n"
                                                    "swatch 1 merge Green Red Blue Paper\n"
                                                    "item 1 attrs 0x43\n"
                                                    "record show\n"
                                                    "undo 1\n"
                                                    "item 1 attrs 0x43\n"
                                                    "swatch 1 merge Green Green\n"
                                                    "swatch 1 merge Green Paper\n"
                                                    "swatch 1 merge Nothing Red\n"
                                                    "swatch 1 merge Green\n",
                                        "2");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "merged: "), (Texts{"merged: 0x40 Blue", "merged: 0x41 Red"})) << run.out;
  EXPECT_EQ(Lines(run.out, "into: "), (Texts{"into: 0x44 Green"})) << run.out;
  EXPECT_EQ(Lines(run.out, "kept: "), (Texts{"kept: 0xd Paper: cannot be merged into 0x44 Green"})) << run.out;
  EXPECT_EQ(Lines(run.out, "target 0 swatch: "),
            (Texts{"target 0 swatch: 0x44 tint: none flag: none", "target 0 swatch: 0x41 tint: none flag: none"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "target 1 swatch: 0x44").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), (Texts{"undone: Merge Swatches"})) << run.out;
  // The direct delete records nothing; the new color one event, the merge one with the
  // target and its sources.
  EXPECT_EQ(Lines(run.out, "recording: on  events: 2").size(), 1u) << run.out;
  Texts atoms = Lines(run.out, "  method ");
  ASSERT_EQ(atoms.size(), 2u) << run.out;
  EXPECT_NE(atoms[0].find("method 0x00007775 type 0x0001632b create 1 "), std::string::npos) << atoms[0];
  atoms.erase(atoms.begin());
  EXPECT_NE(atoms[0].find("method 0x00016363 with=[{type: 'colr', name: \"Red\", indx: \""), std::string::npos)
      << atoms[0];
  EXPECT_NE(atoms[0].find("{type: 'colr', name: \"Blue\", indx: \""), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[0].find("[name=Green indx="), std::string::npos) << atoms[0];
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing was merged: 0x44 Green is the swatch the others merge into").size(), 1u)
      << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x16321: nothing was merged: none of the swatches can be merged into 0x44 Green").size(),
            1u)
      << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: no swatch named Nothing to merge into").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: swatch N merge TARGET NAME...").size(), 1u) << run.err;
}

// duplicate without options: the facade's copies with " copy", one step; what may not be
// duplicated is left out, saying so; a line of nothing but such swatches is refused.
TEST(VelloraFacadeDeleteLines, DuplicateWithoutOptionsGoesThroughTheFacade) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder, kPainted +
                                                    "swatch 1 duplicate Red Paper Green\n"
                                                    "undo 1\n"
                                                    "swatch 1 duplicate Blue\n"
                                                    "swatch 1 duplicate None Paper\n"
                                                    "swatch 1 duplicate Red suffix=_x\n",
                                        "1");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "cop"), (Texts{"copy: Red copy", "copy: Green copy", "copy: Blue copy", "copy: Red -> Red_x"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "not copied: "),
            (Texts{"not copied: Paper: may not be duplicated (None, Paper, Registration and its tints, mixed-ink groups)"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), (Texts{"undone: Duplicate Swatches"})) << run.out;
  EXPECT_EQ(Lines(run.err, "alert: A spot color named “Blue”").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing was copied: None, Paper may not be duplicated").size(), 1u) << run.err;
}

}  // namespace
