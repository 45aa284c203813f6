// "vellora session" paint lines as a real process: solid and shaded paints converted into
// a document as a paste converts them, the swatch and the attributes printed, one undo
// step, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

TEST(VelloraPaintLines, PaintsBecomeSwatchesWithTheirAttributesAndUndo) {
  const quiretest::ScratchFolder folder;
  // The last two lines are meant to be refused: 1.5 is above the range of a component, and lab is
  // not among the spaces the usage text names. They come after the undo, so the accepted paints
  // have already printed.
  const quiretest::Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2",
       "session"},
      "new\n"
      "paint 1 solid rgb 1 0.5 0\n"
      "paint 1 solid cmyk 0.123 0 0 1\n"
      "paint 1 solid sep Gold=0.4 alt cmyk 0 0.2 1 0\n"
      "paint 1 solid sep All alt cmyk 1 1 1 1\n"
      "paint 1 axial 0 0 1 0 rgb 1 0 0 0 0 1 2\n"
      "paint 1 axial 0.2 0 1 0 rgb 1 0 0 0 0 1 1\n"
      "undo 1\n"
      "paint 1 solid rgb 1.5 0 0\n"
      "paint 1 solid lab 1 0 0\n");
  const std::string& out = run.out;
  // Each text is looked for anywhere in the output, so neither UIDs nor order are checked. The
  // values show the rounding: 0.5 of 255 is 127.5, named g128, while the value itself stays 0.5; a
  // cyan of 0.123 is named c12 and stored as 0.12. Gold=0.4 becomes a tint of 40 on a swatch that
  // holds the alternate color at full strength, and the colorant All becomes Registration.
  for (const char* line : {": r255g128b0  kind: process color  visible  value: rgb 1 0.5 0\n",
                           ": c12m0y0k100  kind: process color  visible  value: cmyk 0.12 0 0 1\n",
                           ": Gold  kind: spot color  visible  value: cmyk 0 0.2 1 0\nattribute tint: 40\n",
                           ": Registration  kind: registration\n",
                           "kind: gradient  type: axial  stops: 2\nstop 1: location 0  midpoint 0.707107",
                           "attribute angle: -0\nattribute length: 1\nattribute origin: 0 0\n",
                           "kind: shade  hidden  plates: none\n", "undone: Convert Paint\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(run.err.find("a paint component is a number from 0 to 1: 1.5"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("paint N solid gray|rgb|cmyk"), std::string::npos) << run.err;
}

}  // namespace
