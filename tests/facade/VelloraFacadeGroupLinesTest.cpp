// "vellora session" changing a mixed-ink group as a real process: name=, inks= and process
// go through the swatch facade (its name checks, one "Swatch Options" step, the recorded
// event), replace= and delete through the group command as before.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using velloratest::Lines;

const std::string kSetUp =
    "new\nswatch 1 new Blue rgb 0 0 255 spot\nswatch 1 new Red rgb 255 0 0 spot\n"
    "swatch 1 new Green cmyk 80 0 100 0 spot\nmixedink 1 new G Blue 20 40 1 Red 50 50 0\nrecord on\n";

TEST(VelloraFacadeGroupLines, AChangeIsTheFacadesRecordedStepAndShowsTheGroup) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder, kSetUp + "mixedink 1 change G name=Navy inks=Blue,Green\nrecord show\nundo 1\nmixedink 1 show G\n", "2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "mixedink 0x"), (std::vector<std::string>{"mixedink 0x45: G  children: 2",
                                                                       "mixedink 0x45: Navy", "mixedink 0x45: G"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "  inks: "), (std::vector<std::string>{"  inks: Blue, Green", "  inks: Blue, Red"}));
  EXPECT_EQ(Lines(run.out, "  Navy Swatch"),
            (std::vector<std::string>{"  Navy Swatch 1  tints: 20 50", "  Navy Swatch 2  tints: 60 50"}));
  EXPECT_EQ(Lines(run.out, "event: "), (std::vector<std::string>{"event: Change MixedInk Group"}));
  const std::vector<std::string> atoms = Lines(run.out, "  method ");
  ASSERT_EQ(atoms.size(), 1u) << run.out;
  EXPECT_NE(atoms[0].find("pnam=\"Navy\" mxim=[nothing, nothing] in document \"Untitled-1\" [name=G "),
            std::string::npos)
      << atoms[0];
  EXPECT_EQ(Lines(run.out, "undone: "), (std::vector<std::string>{"undone: Swatch Options"}));
}

TEST(VelloraFacadeGroupLines, ATakenNameIsRefusedAndReplaceStaysTheCommands) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      kSetUp + "mixedink 1 change G name=Red\nmixedink 1 change G process inks=Green,Red\n"
               "mixedink 1 change G replace=Red:none\nrecord show\n",
      "2");
  EXPECT_EQ(Lines(run.err, "error 0x"), (std::vector<std::string>{"error 0x16311: Another swatch already has this name."}))
      << run.err;
  // process wins over inks=: the children become process colors and leave; replace= is
  // no facade operation and records nothing.
  EXPECT_EQ(Lines(run.out, "  inks: "),
            (std::vector<std::string>{"  inks: Blue, Red", "  inks: Blue, Process Magenta, Process Yellow"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "  left the group: ").size(), 2u);
  EXPECT_EQ(Lines(run.out, "event: "), (std::vector<std::string>{"event: Change MixedInk Group"}));
  const std::vector<std::string> atoms = Lines(run.out, "  method ");
  ASSERT_EQ(atoms.size(), 1u) << run.out;
  EXPECT_NE(atoms[0].find(" clmd='prss' in "), std::string::npos) << atoms[0];
}

}  // namespace
