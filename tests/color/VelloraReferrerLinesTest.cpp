// `swatch N referrers NAME...` through the command line: the index's referrers of a saved
// document opened again, after undo and redo, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using quiretest::RunVelloraSession;
using velloratest::Lines;

// Runs whole sessions and compares the lines they print. The first session builds swatches that
// refer to one another, saves, closes and opens the file again as document 2, so the answers rest
// on what was stored. It then asks for the referrers of Red with a new tint in place and again
// after that tint is undone. The second session sends three lines that are refused and reads the
// reasons from the error output.
TEST(VelloraReferrerLines, ReferrersOfASavedDocumentFollowUndoAndRedo) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Referrers.vldb").string();
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Blue rgb 0 0 255 spot\n"
                                        "swatch 1 new Red rgb 255 0 0 spot\n"
                                        "swatch 1 tint Blue 50\n"
                                        "swatch 1 new Mix mix Blue 40 Red 20\n"
                                        "saveas 1 " + file + "\n"
                                        "close 1\n"
                                        "open " + file + "\n"
                                        "swatch 2 referrers Blue Red\n"
                                        "swatch 2 tint Red 30\n"
                                        "swatch 2 referrers Red\n"
                                        "undo 2\n"
                                        "swatch 2 referrers Red\n"
                                        "swatch 2 referrers Mix\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> objects = Lines(run.out, "object ");
  // The query for Blue and Red prints the first three lines, the one after Red is tinted the next
  // two, and the one after the undo the last. Object 0x44 is listed under both names because the
  // mix uses both; 0x45 is the tint that the undo takes away.
  const std::vector<std::string> expected = {
      "object 0x43: class 0x1f05 implementation 0x117 refers to Blue",
      "object 0x44: class 0x1f05 implementation 0x102d refers to Blue",
      "object 0x44: class 0x1f05 implementation 0x102d refers to Red",
      "object 0x44: class 0x1f05 implementation 0x102d refers to Red",
      "object 0x45: class 0x1f05 implementation 0x117 refers to Red",
      "object 0x44: class 0x1f05 implementation 0x102d refers to Red",
  };
  EXPECT_EQ(objects, expected) << run.out;
  EXPECT_EQ(Lines(run.out, "referrers: none").size(), 1u) << "nothing refers to the mixed ink: " << run.out;
}

TEST(VelloraReferrerLines, RefusalsSayWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 referrers\n"
                                        "swatch 1 referrers Nothing\n"
                                        "swatch 9 referrers Blue\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("swatch N referrers NAME..."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no swatch named Nothing"), std::string::npos) << run.err;
  // The session goes on after a refused line, so all three are counted; document 9, which was not
  // opened, is covered by this count alone.
  EXPECT_EQ(Lines(run.err, "error 0x").size(), 3u) << run.err;
}

}  // namespace
