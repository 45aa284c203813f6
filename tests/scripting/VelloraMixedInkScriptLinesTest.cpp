// Mixed-ink groups and swatches made and changed by `script` lines, and the unused
// swatches of a document: a real `vellora` process.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

// Each session begins with a new document and a spot color, Gold, before the lines of the test
// itself. The input can therefore refer to document 1 and to Gold without making them, and the
// object ids expected below depend on this beginning.
Outcome Session(const quiretest::ScratchFolder& folder, const std::string& input) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        "new\nswatch 1 new Gold cmyk 0 20 100 0 spot\n" + input);
}

// The exit code is not checked, because the last line of the script is meant to fail.
TEST(VelloraMixedInkScriptLines, MakeGroupsAndMixedInksAndUndoThem) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "script 1 make MxSg mxnm=[\"Process Cyan\", \"Gold\"] mxtt=[10, 20] mxrv=[1, 0]\n"
                              "script 1 make MxSw mxnm=[\"Process Cyan\", \"Gold\"] mxtt=[50, 25]\n"
                              "swatch 1 list\n"
                              "undo 1\n"
                              "swatch 1 list\n"
                              "script 1 make MxSw mxnm=[] mxtt=[]\n");
  // Three make lines but only two answers: the one with empty ink and tint lists creates nothing
  // and reports its error on stderr.
  EXPECT_EQ(Lines(run.out, "docu[id=1] crel = ").size(), 2u) << run.out << run.err;
  const std::vector<std::string> groups = Lines(run.out, "swatch 0x41: Mixed Ink Group 1 ");
  // The swatches are listed before and after the undo. The group appears both times, hence two
  // lines, while the mixed ink below appears only once.
  EXPECT_EQ(groups.size(), 2u) << run.out;
  const std::vector<std::string> mixes = Lines(run.out, "swatch 0x44: ");
  ASSERT_EQ(mixes.size(), 1u) << run.out;  // the mixed ink is undone, the group stays
  EXPECT_NE(mixes[0].find("mix \"Process Cyan\" 50 Gold 25"), std::string::npos) << mixes[0];
  EXPECT_NE(run.err.find("error 0x16324: make MxSw: The mixed-ink group could not be created."), std::string::npos)
      << run.err;
}

TEST(VelloraMixedInkScriptLines, UnusedSwatchesOfADocument) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder, "script 1 get unsw\nscript 1 set unsw=1\n");
  const std::vector<std::string> answers = Lines(run.out, "docu[id=1] unsw = [");
  ASSERT_EQ(answers.size(), 2u) << run.out << run.err;
  // The set is answered with the same list as the get, so the assigned value 1 has no effect on
  // the answer.
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_NE(answers[0].find("colr[id=64]"), std::string::npos) << answers[0];  // Gold, unused
}

// Pass only after merge: the swatch elements of a document (MxSw["NAME"]) are answered
// by the swatch collection, built beside this provider.
TEST(VelloraMixedInkScriptLines, SetTheTintsOfAMixedInkByName) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "script 1 make MxSg mxnm=[\"Process Cyan\", \"Gold\"]\n"
                              "script 1 get MxSg[\"Mixed Ink Group 1\"] mxnm\n"
                              "script 1 make MxSw clbs=@1/MxSg[\"Mixed Ink Group 1\"] mxtt=[10, 20]\n"
                              "script 1 get MxSw[-1] mxtt\n"
                              "script 1 set MxSw[-1] mxtt=[30, 40]\n"
                              "script 1 get MxSw[-1] mxtt\n"
                              "undo 1\n"
                              "script 1 get MxSw[-1] mxtt clbs\n");
  // The skip needs both signs: an error that mentions the group element and no ink names in the
  // output. If only one of them is present, the test goes on and can fail.
  if (run.err.find("MxSg[\"Mixed Ink Group 1\"]") != std::string::npos &&
      run.out.find("mxnm = [") == std::string::npos)
    GTEST_SKIP() << "the swatch elements of documents are not here yet";
  EXPECT_NE(run.out.find("mxnm = [\"Process Cyan\", \"Gold\"]"), std::string::npos) << run.out;
  const std::vector<std::string> tints = Lines(run.out, "docu[id=1]/MxSw");
  // The checks below index up to the fourth line, so the test has to stop here if there are fewer.
  ASSERT_GE(tints.size(), 4u) << run.out << run.err;
  EXPECT_NE(tints[0].find("mxtt = [10, 20]"), std::string::npos) << tints[0];
  EXPECT_NE(tints[1].find("mxtt = [30, 40]"), std::string::npos) << tints[1];
  // The last get asks for two properties and gives two lines. The first shows that the undo
  // restored the tints from [30, 40] to [10, 20]; the second shows that the mixed ink is still
  // based on its group.
  EXPECT_NE(tints[2].find("mxtt = [10, 20]"), std::string::npos) << tints[2];
  EXPECT_NE(tints[3].find("clbs = docu[id=1]/MxSg"), std::string::npos) << tints[3];
}

}  // namespace
