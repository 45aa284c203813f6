// The watermark of a document without UI colors of its own, drawn by vellora: in the
// application's default watermark color, and the drawing leaves the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "VelloraDocuments.h"
#include "vlhost/Drawing.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;

struct Ink {
  int32 pixels = 0;   // pixels of the band that are not white
  int32 colored = 0;  // of those, the ones that are not gray
};

// The pixels of the rows around the image's middle, where a centred watermark stands.
Ink InkAcrossTheMiddle(const fs::path& png, int32 width, int32 height) {
  Ink ink;
  for (int32 y = height / 2 - 6; y <= height / 2 + 6; ++y)
    for (int32 x = 0; x < width; ++x) {
      const vlhost::Pixel p = vlhost::PngPixelAt(png, x, y);
      if (p.r > 235 && p.g > 235 && p.b > 235) continue;
      ++ink.pixels;
      if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 12) ++ink.colored;
    }
  return ink;
}

class VelloraWatermarkColorTest : public velloratest::VelloraTest {};

TEST_F(VelloraWatermarkColorTest, ADocumentWithoutUIColorsDrawsItsWatermarkInBlackAndStaysUnchanged) {
  struct Case {
    const char* seed;
    const char* watermark;  // a line that gives the document a watermark first, or none
    int32 undoSteps;        // what undo finds after the drawing
  };
  const Case cases[] = {
      {"watermark_blackbox", nullptr, 0},                                // its own, half faded
      {"old515.vldb", "watermark 1 MARK size=200 opacity=100", 1},  // converted on open
  };
  for (const Case& c : cases) {
    const fs::path doc = Documents() / (std::string(c.seed) + ".vldb");
    fs::copy_file(fs::path(VELLORA_SOURCE_DIR) / "fuzz/corpus/document_open" / c.seed, doc);
    const fs::path png = Documents() / (std::string(c.seed) + ".png");
    std::string lines = "open " + velloratest::Quoted(doc) + "\n";
    if (c.watermark) lines += std::string(c.watermark) + "\n";
    lines += "render 1 1 " + velloratest::Quoted(png) + " 0.25\nlist\nundo 1\nundo 1\nuicolor 1 list\n";
    const quiretest::Outcome run = Session(lines, {"--answer", "2"});
    ASSERT_TRUE(fs::exists(png)) << c.seed << run.out << run.err;

    // A Letter page at a quarter: 153 x 198 pixels.
    const Ink ink = InkAcrossTheMiddle(png, 153, 198);
    EXPECT_GT(ink.pixels, 20) << c.seed;
    EXPECT_EQ(ink.colored, 0) << c.seed << ": the watermark is not drawn in black";

    EXPECT_EQ(Lines(run.out, "uicolor "), std::vector<std::string>{}) << c.seed << ": drawing gave it UI colors";
    const std::vector<std::string> listed = Lines(run.out, "doc 1: ");
    ASSERT_EQ(listed.size(), 2u) << c.seed << run.out;
    EXPECT_NE(listed[1].find("modified: " + std::string(c.watermark ? "yes" : "no")), std::string::npos) << listed[1];
    EXPECT_EQ(static_cast<int32>(Lines(run.out, "undone: ").size()), c.undoSteps) << c.seed << run.out;
    EXPECT_NE(run.err.find("nothing to undo in document 1"), std::string::npos) << c.seed << run.err;
  }
}

}  // namespace
