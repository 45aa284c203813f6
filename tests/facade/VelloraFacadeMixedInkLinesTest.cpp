// "vellora session" lines that make mixed inks and mixed-ink groups through the facade, as
// a real process: members of a group, the limit on a group's children, undo and redo, a
// saved file opened again, the recorded events and refusals that say why.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using velloratest::Lines;

constexpr const char* kTwoSpots =
    "new\nswatch 1 new Blue rgb 0 0 255 spot\nswatch 1 new Red rgb 255 0 0 spot\n";

TEST(VelloraFacadeMixedInkLines, AMemberOfAGroupIsMadeUndoneRedoneAndSaved) {
  quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "m.vld").string();
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      std::string(kTwoSpots) +
          "mixedink 1 new G Blue 20 40 2 Red 50 50 1\n"
          "swatch 1 new M mix Red 30 Blue 10 group=G\n"
          "swatch 1 new \"\" mix Red 5 group=G\n"
          "undo 1\nundo 1\nredo 1\n"
          "saveas 1 " + file + "\nclose 1\nopen " + file + "\n"
          "swatch 2 list\n",
      "2");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  // Tints in the group's ink order, an ink not named at 0; the base is the group.
  const std::vector<std::string> made = Lines(run.out, "swatch 0x");
  ASSERT_GE(made.size(), 4u) << run.out;
  EXPECT_NE(made[2].find(": M  type: 0  model: mixed  value: mix Blue 10 Red 30  tint: none  base: 0x43"),
            std::string::npos)
      << made[2];
  EXPECT_NE(made[3].find(": G Swatch  type: 0  model: mixed  value: mix Blue 0 Red 5  tint: none  base: 0x43"),
            std::string::npos)
      << made[3];
  EXPECT_EQ(Lines(run.out, "undone: "), (std::vector<std::string>{"undone: New Swatch", "undone: New Swatch"}));
  EXPECT_EQ(Lines(run.out, "redone: "), (std::vector<std::string>{"redone: New Swatch"}));
  // After the file is opened again: M is back by redo, the unnamed member stays undone.
  const std::string listed = run.out.substr(run.out.find("doc 2:"));
  EXPECT_NE(listed.find(": M  type: 0  model: mixed  value: mix Blue 10 Red 30"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("G Swatch  type"), std::string::npos) << listed;
}

TEST(VelloraFacadeMixedInkLines, RecordingShowsEachCreationAndNothingForARefusal) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      std::string(kTwoSpots) +
          "record on\n"
          "mixedink 1 new G Blue 20 40 2 Red 50 50 1\n"
          "swatch 1 new M mix Red 30 Blue 10 group=G\n"
          "swatch 1 new B mix Blue 25 Red 60\n"
          "swatch 1 new P mix \"Process Cyan\" 50\n"
          "mixedink 1 new H Blue 0 10 10 Red 0 10 10 \"Process Cyan\" 0 10 10\n"
          "record show\n",
      "2");
  // The journal outlives the documents whose script objects it names: the end is clean.
  EXPECT_EQ(run.exitCode, 1) << "only the two refusals fail\n" << run.err;
  EXPECT_EQ(Lines(run.err, "error ").size(), 2u) << run.err;
  EXPECT_EQ(Lines(run.out, "  method "),
            (std::vector<std::string>{
                "  method 0x00001f65 type 0x00001f33 create 1 mxim=[nothing, nothing] mxtt=[20, 50] mxrv=[2, 1] "
                "mxsv=[40, 50] in ? [name= indx=]",
                "  method 0x00001f64 type 0x00001f32 create 1 clbs={type: 'MxSg', name: \"G\", indx: \"12\"} mxtt=[10, 30] in ? [name= indx=]",
                "  method 0x00001f64 type 0x00001f32 create 1 mxim=[nothing, nothing] mxtt=[25, 60] in ? [name= "
                "indx=]",
            }))
      << run.out;
  EXPECT_EQ(Lines(run.out, "recording: on  events: "), (std::vector<std::string>{"recording: on  events: 3"}));
}

TEST(VelloraFacadeMixedInkLines, RefusalsSayWhyAndMakeNothing) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"mixedink 1 new H Blue 0 10 10 Red 0 10 10 \"Process Cyan\" 0 10 10",
       "error 0x16325: nothing was made: the group would have more than 1000 children"},
      {"swatch 1 new P mix \"Process Cyan\" 50", "error 0x1: no swatch was made: a mixed ink takes at least one spot ink"},
      {"swatch 1 new P mix Blue 50 group=Red", "error 0x1: Red is not a mixed-ink group"},
      {"swatch 1 new P mix Blue 50 group=Nothing", "error 0x1: no swatch named Nothing"},
      {"swatch 1 new P mix \"Process Cyan\" 50 group=G", "error 0x1: Process Cyan is not an ink of G (its inks: Blue, Red)"},
      {"swatch 1 new P mix group=G", "error 0x1: mix takes INK PCT pairs"},
  };
  for (const Case& c : cases) {
    quiretest::ScratchFolder folder;
    const quiretest::Outcome run = quiretest::RunVelloraSession(
        folder, std::string(kTwoSpots) + "mixedink 1 new G Blue 50 50 0 Red 50 50 0\n" + c.line + "\nswatch 1 list\n",
        "2");
    EXPECT_NE(run.exitCode, 0) << c.line;
    EXPECT_EQ(Lines(run.err, "error "), (std::vector<std::string>{c.error})) << c.line << "\n" << run.err;
    for (const char* name : {": P  ", ": H  ", "H Swatch"})
      EXPECT_EQ(run.out.find(name), std::string::npos) << c.line << "\n" << run.out;
  }
}

}  // namespace
