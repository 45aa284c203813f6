// `script N make colr|tint` and the color properties of swatches in a real `vellora`
// session, with `swatch N list` and undo around them.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

Outcome Session(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        lines);
}

TEST(VelloraColorScriptLines, MakeColrIsOneUndoStepInItsSpace) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "script 1 make colr clsp='cLAB'\n"
                              "swatch 1 list\n"
                              "undo 1\n"
                              "swatch 1 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "docu[id=1] crel = docu[id=1]/colr[id=").size(), 1u) << run.out;
  const std::vector<std::string> swatches = Lines(run.out, "swatch 0x");
  size_t lab = 0;
  for (const std::string& line : swatches) lab += line.find("value: lab ") != std::string::npos;
  EXPECT_EQ(lab, 1u) << run.out;  // in the first list only: undo takes the swatch and its space together
  EXPECT_EQ(Lines(run.out, "undone: ").size(), 1u) << run.out;
}

// Pass only after merge: swch["NAME"] below a document is the swatch collection's.
TEST(VelloraColorScriptLines, TintsAndValuesOfANamedColor) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "swatch 1 new Ocean rgb 0 80 160\n"
                              "script 1 make tint clbs=@1/swch[\"Ocean\"]\n"
                              "script 1 set swch[\"Ocean\"] clvl=[0, 90, 180]\n"
                              "script 1 get swch[\"Ocean\"] clsp clvl\n"
                              "swatch 1 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "docu[id=1]/colr[id=63] clvl = [0, 90, 180]").size(), 1u) << run.out;
  // The tint made of the named color follows its new values.
  EXPECT_EQ(Lines(run.out, "swatch 0x3f: Ocean  type: 0  model: process  value: rgb 0 90 180 ").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "docu[id=1] crel = docu[id=1]/tint[id=64]").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "swatch 0x40: Ocean  type: 0  model: process  value: tint 99 of Ocean").size(), 1u)
      << run.out;
}

}  // namespace
