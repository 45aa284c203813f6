// "swatch N chip" as a real process: the chip is drawn by the swatch's rendering object,
// and the line says what the port was given, overprint included.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "vlhost/Drawing.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

TEST(VelloraChipLines, ChipsSayWhatTheRenderingObjectInstalled) {
  const quiretest::ScratchFolder folder;
  const auto chip = [&](const char* name) { return folder.Path() / (std::string(name) + ".png"); };
  const Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2",
       "session"},
      "new\n"
      "swatch 1 new Black cmyk 0 0 0 100\n"
      "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
      "swatch 1 new Sky lab 70 -10 -40\n"
      "swatch 1 chip Black " + Quoted(chip("black")) + "\n"
      "swatch 1 chip Black " + Quoted(chip("half")) + " tint=50\n"
      "swatch 1 chip Gold " + Quoted(chip("gold")) + "\n"
      "swatch 1 chip Sky " + Quoted(chip("sky")) + "\n"
      "swatch 1 overprint off\n"
      "swatch 1 chip Black " + Quoted(chip("plain")) + "\n"
      "swatch 1 chip Black " + Quoted(chip("bad")) + " tint=x\n");
  // The last line's tint=x is refused, so the process ends with 1 although the lines before it did
  // their work.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> chips = Lines(run.out, "chip: ");
  // Six chip lines go in and five report, since the refused one prints none. The test has to stop
  // here on another count, because the loop below uses the chip's index in the five expected
  // entries.
  ASSERT_EQ(chips.size(), 5u) << run.out << run.err;
  // Percentages come back as fractions: Black's 100 is 1, and tint=50 makes it 0.5. That half chip
  // has overprint off although the swatch still has it on; the last chip has it off because of the
  // "overprint off" line. The spot color is given by its name and a strength of 1, not by its cmyk
  // values.
  const std::string expected[] = {
      "space: cmyk  components: 0 0 0 1  overprint: on",
      "space: cmyk  components: 0 0 0 0.5  overprint: off",
      "space: separation  colorants: Gold  components: 1  overprint: off",
      "space: lab  components: 70 -10 -40  overprint: off",
      "space: cmyk  components: 0 0 0 1  overprint: off",
  };
  for (size_t i = 0; i < chips.size(); ++i) EXPECT_NE(chips[i].find(expected[i]), std::string::npos) << chips[i];
  EXPECT_EQ(Lines(run.err, "error ").size(), 1u) << run.err;
  // Black at half strength: a mid gray, lighter than Black itself.
  const vlhost::Pixel full = vlhost::PngPixelAt(chip("black"), 16, 16), half = vlhost::PngPixelAt(chip("half"), 16, 16);
  EXPECT_LT(full.r, 80);
  // The margin keeps the two apart: a full red of 35 needs a half above 75.
  EXPECT_GT(half.r, full.r + 40);
  EXPECT_EQ(half.r, half.g);
}

}  // namespace
