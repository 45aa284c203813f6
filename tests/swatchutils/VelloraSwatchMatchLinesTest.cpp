// "vellora session" match lines as a real process: a swatch matched to one of another
// document with each option word, undone, saved and opened again; the refused lines.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using Texts = std::vector<std::string>;

// All three tests share one fixed third argument, "2,2,2", although one of them makes two
// documents, one makes a document and opens another, and one makes just one.
Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2,2,2");
}

// The "flags:" line of each shown swatch, in order.
Texts Flags(const std::string& out) { return Lines(out, "flags: "); }

// Target is made as a plain rgb color and Sky as a spot color, so "spot" in every expected line
// can only have come from the source. Only "locked" varies with the option word.
TEST(VelloraSwatchMatchLines, EachOptionWordIsItsFlag) {
  struct Case {
    const char* options;
    const char* flags;
  };
  // The source is locked: its state comes across unless the target keeps its own or is
  // unlocked.
  const Case cases[] = {
      {"", "flags: global locked spot"},
      {" keep", "flags: global spot"},
      {" unlock", "flags: global spot"},
      {" keep unlock", "flags: global spot"},
      {" detach", "flags: global locked spot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // A folder for each case keeps one session from finding what an earlier one left behind.
    const quiretest::ScratchFolder folder;
    // The change line is what locks Sky, and it has to run before the match for there to be a
    // state to bring across. The option text starts with its own blank, so the empty case ends in
    // a plain "from 2".
    const Outcome run = RunSession(folder,
                                   "new\n"
                                   "new\n"
                                   "swatch 1 new Target rgb 255 0 0\n"
                                   "swatch 2 new Sky cmyk 60 10 0 0 spot\n"
                                   "swatch 2 change Sky deletable=0 editinfo=0x1d\n"
                                   "swatch 1 match Target Sky from 2" + std::string(c.options) + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Texts flags = Flags(run.out);
    // This has to stop the test, because flags[1] is read next. Flags are printed twice, and the
    // later line belongs to the match, the last line of the session.
    ASSERT_EQ(flags.size(), 2u) << run.out;
    EXPECT_EQ(flags[1], c.flags) << run.out;
    // The id differs between runs, so the comparison starts at the ": " after it: "swatch 0x1a:
    // Sky" leaves ": Sky". The name arrives without a number because document 1 has no Sky of its
    // own.
    EXPECT_EQ(Lines(run.out, "swatch 0x").back().substr(Lines(run.out, "swatch 0x").back().find(": ")), ": Sky")
        << run.out;
    // The source's color is shown a second time, now on a target that began as rgb 255 0 0.
    EXPECT_EQ(Lines(run.out, "color: cmyk 60 10 0 0").size(), 2u) << run.out;
  }
}

// Source and target share a document here, so the name Leaf is already taken and the match must
// end as "Leaf 2".
TEST(VelloraSwatchMatchLines, AMatchIsOneStepUndoneAndKeptInTheFile) {
  const quiretest::ScratchFolder folder;
  const std::string path = (folder.Path() / "matched.vldb").string();
  // A single undo must bring back both name and color, which the first list shows. The redo comes
  // before saveas so that the file holds the matched state. The reopened document is number 2,
  // although document 1 is closed by then.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Target rgb 255 0 0\n"
                                 "swatch 1 new Leaf lab 60 -40 30\n"
                                 "swatch 1 match Target Leaf\n"
                                 "undo 1\n"
                                 "swatch 1 list\n"
                                 "redo 1\n"
                                 "saveas 1 " + path + "\n"
                                 "close 1\n"
                                 "open " + path + "\n"
                                 "swatch 2 list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "undone: Change Color").size(), 1u) << run.out;
  // The two made, the shown match (its name taken, made unique), the list after the undo,
  // the list of the file; the application's swatches the document started with are left aside.
  Texts listed;
  // The two blanks after Target take in only lines where more text follows that exact name, while
  // ": Leaf" also takes in "Leaf 2".
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find(": Target  ") != std::string::npos || line.find(": Leaf") != std::string::npos)
      listed.push_back(line);
  // Seven is two made, one match, two listed after the undo and two listed from the file. The
  // fixed positions used below depend on this count.
  ASSERT_EQ(listed.size(), 7u) << run.out;
  // With the two made lines gone, index 0 is the match, 1 and 2 are the list after the undo, and 3
  // and 4 the list of the file.
  listed.erase(listed.begin(), listed.begin() + 2);
  // "swatch " is 7 characters long, so the inner substr cuts out the id: in "swatch 0x1a: Target"
  // the colon is at 11 and 11 - 7 gives the four characters "0x1a". Equal ids show that the match
  // changed Target in place and did not make a new swatch.
  EXPECT_EQ(listed[0], "swatch " + listed[1].substr(7, listed[1].find(':') - 7) + ": Leaf 2") << run.out;
  EXPECT_NE(listed[1].find(": Target  type"), std::string::npos) << run.out;
  EXPECT_NE(listed[1].find("value: rgb 255 0 0"), std::string::npos) << run.out;
  EXPECT_NE(listed[3].find(": Leaf 2  type"), std::string::npos) << run.out;
  EXPECT_NE(listed[3].find("value: lab 60 -40 30"), std::string::npos) << run.out;
  // The source keeps its name through the match, the undo, the redo and the file.
  EXPECT_NE(listed[4].find(": Leaf  type"), std::string::npos) << run.out;
}

TEST(VelloraSwatchMatchLines, RefusedLinesSayWhy) {
  const quiretest::ScratchFolder folder;
  // The five match lines are all refused, yet each gets its answer in one run, so a refusal does
  // not end the session. The tint line before them is accepted.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Red rgb 255 0 0\n"
                                 "swatch 1 tint Red 40\n"
                                 "swatch 1 match Red\n"
                                 "swatch 1 match Red Nothing\n"
                                 "swatch 1 match Nothing Red\n"
                                 "swatch 1 match Red Red sideways\n"
                                 "swatch 1 match Red Red from 7\n");
  EXPECT_EQ(run.exitCode, 1);
  // One of the two is the line with no source, the other the line with the unknown word
  // "sideways".
  EXPECT_EQ(Lines(run.err, "error 0x1: swatch N match TARGET SOURCE").size(), 2u) << run.err;
  // The missing name is tried once as the source and once as the target, with the same message for
  // both.
  EXPECT_EQ(Lines(run.err, "error 0x1: no swatch named Nothing").size(), 2u) << run.err;
  // The fifth error is that of "from 7", a document that was never opened. Its wording is left
  // open here.
  EXPECT_EQ(Lines(run.err, "error").size(), 5u) << run.err;
}

}  // namespace
