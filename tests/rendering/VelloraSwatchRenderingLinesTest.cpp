// "vellora session" lines of color swatches' rendering objects as a real process: the
// display name and tool tip of swatch N show, swatch N equal and swatch N localcopy.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

TEST(VelloraSwatchRenderingLines, NamesTipsEqualityAndLocalCopies) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Red rgb 255 0 128\n"
                                 "swatch 1 new Rose rgb 255 0 128\n"
                                 "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                 "swatch 1 new Mix mix Gold 50\n"
                                 "swatch 1 show Red\n"
                                 "swatch 1 show Gold\n"
                                 "swatch 1 show Mix\n"
                                 "swatch 1 equal Red Red\n"
                                 "swatch 1 equal Red Rose\n"
                                 "swatch 1 equal Gold Mix\n"
                                 "swatch 1 localcopy Red 50\n"
                                 "swatch 1 equal Red Nothing\n"
                                 "swatch 1 localcopy Red half\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "ui name: "),
            (std::vector<std::string>{"ui name: Red", "ui name: Gold", "ui name: Mix"}))
      << run.out;
  const std::vector<std::string> tips = Lines(run.out, "tip: ");
  ASSERT_EQ(tips.size(), 3u) << run.out;
  EXPECT_EQ(tips[0], "tip: R=255, G=0, B=128");
  EXPECT_EQ(tips[1], "tip: C=0, M=20, Y=100, K=0");
  EXPECT_EQ(tips[2], "tip: Gold=50");
  EXPECT_EQ(Lines(run.out, "equal"), (std::vector<std::string>{"equal"})) << run.out;
  EXPECT_EQ(Lines(run.out, "unequal").size(), 2u) << "names differ, kinds differ: " << run.out;
  // The copy at 50 % moves the values halfway to white.
  // The copy is printed as the list prints a swatch.
  const std::vector<std::string> swatches = Lines(run.out, "swatch 0x");
  ASSERT_EQ(swatches.size(), 8u) << "four made, three shown, one copy: " << run.out;
  EXPECT_NE(swatches[7].find("  value: rgb 255 127.5 191.5  tint: none"), std::string::npos) << run.out;
  // A local copy is local: hidden, unnamed, a process color.
  EXPECT_NE(swatches[7].find(": (unnamed)  type: 0  model: process  value: "), std::string::npos) << swatches[7];
  EXPECT_NE(swatches[7].find("  flags: hidden"), std::string::npos) << swatches[7];
  EXPECT_EQ(Lines(run.err, "no local copy").size(), 0u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: no swatch named Nothing").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: a tint is a number from 0 to 100, or none: half").size(), 1u) << run.err;
}

}  // namespace
