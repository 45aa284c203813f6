// "vellora session" lines of the swatch utilities as a real process: show, conversions in
// a document's working profiles, and chips whose pixels are read back from their files.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

// Plain ints and not bytes, so that -1 can stand for a file that could not be read.
struct Rgb {
  int r, g, b;
};

// The middle pixel of a PNG file.
Rgb MiddlePixel(const std::filesystem::path& png) {
  // Cairo gives back a surface object even when reading fails, so success is told by the status
  // and not by a null pointer.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  // -1 lies outside 0 to 255, so an unreadable chip fails the checks below and cannot pass for
  // black.
  Rgb rgb{-1, -1, -1};
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Cairo asks for a flush before the pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface);
    const int x = cairo_image_surface_get_width(surface) / 2, y = cairo_image_surface_get_height(surface) / 2;
    // The stride is counted in bytes and may be more than four times the width, so the row is
    // found with a byte pointer and only then read as 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    // Each pixel is one 32-bit number in the machine's byte order with red in bits 16 to 23, so
    // shifting works on any machine where picking single bytes would not.
    rgb = {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)};
  }
  // A surface in the error state may be destroyed as well, so one call serves both ways through.
  cairo_surface_destroy(surface);
  return rgb;
}

TEST(VelloraSwatchUtilsLines, ShowConvertAndChipsOfEveryKind) {
  const quiretest::ScratchFolder folder;
  // The blank in "red chip.png" is deliberate: the path stays one word of the session line only
  // because Quoted wraps it.
  const auto chip = [&](const char* name) { return folder.Path() / (std::string(name) + " chip.png"); };
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                 "swatch 1 tint Gold 50\n"
                                 "swatch 1 new Red rgb 255 0 0\n"
                                 "swatch 1 new Mix mix Gold 50\n"
                                 "swatch 1 show Gold\n"
                                 "swatch 1 show Mix\n"
                                 "color 1 convert rgb 255 255 255 to cmyk\n"
                                 "color 1 convert lab 100 0 0 to rgb\n"
                                 "swatch 1 convert Mix to cmyk\n"
                                 "swatch 1 convert Red to rgb\n"
                                 "swatch 1 chip Red " + Quoted(chip("red")) + "\n"
                                 "swatch 1 chip Red " + Quoted(chip("pink")) + " tint=50\n"
                                 "swatch 1 chip Gold " + Quoted(chip("gold")) + " tint=40\n"
                                 "swatch 1 chip Mix " + Quoted(chip("mix")) + "\n"
                                 "swatch 1 show Nothing\n"
                                 "swatch 1 convert Gold to hsv\n"
                                 "color 1 convert rgb 1 2 to cmyk\n");
  // The three are the swatch "Nothing", the unknown space hsv, and rgb with two values.
  EXPECT_EQ(run.exitCode, 1) << "three refusals: " << run.err;
  EXPECT_EQ(Lines(run.err, "error ").size(), 3u) << run.err;

  // Gold and the mixed ink of half of it.
  for (const char* line : {"kind: color (1)", "color: cmyk 0 20 100 0  tint: 100",
                           "value name: C=0 M=20 Y=100 K=0", "flags: global spot",
                           "paint: separation  colorants: Gold", "kind: mixed ink (3)", "color: mix Gold 50  tint: 100",
                           "value name: 1=50", "paint: n-channel  colorants: Gold"})
    EXPECT_EQ(Lines(run.out, line).size(), 1u) << line << "\n" << run.out;
  EXPECT_EQ(Lines(run.out, "density: ").size(), 2u) << run.out;
  // Half of Gold's cmyk 0 20 100 0 is 0 10 50 0.
  EXPECT_EQ(Lines(run.out, "swatch Mix: cmyk 0 10 50 0").size(), 1u) << run.out;
  // Converting to the space the color already has must leave the numbers exactly as they were.
  EXPECT_EQ(Lines(run.out, "swatch Red: rgb 255 0 0").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "color: rgb 255 255 255").size(), 1u) << "Lab white is white: " << run.out;
  // The converted Mix is cmyk too, but its line starts with "swatch Mix:" and so is not among
  // these two.
  EXPECT_EQ(Lines(run.out, "color: cmyk ").size(), 2u) << "Gold, and white converted: " << run.out;
  EXPECT_EQ(Lines(run.out, "base: none").size(), 2u) << run.out;

  // The chips are reported in the order of the chip lines: red, pink, gold, mix.
  const std::vector<std::string> chips = Lines(run.out, "chip: ");
  ASSERT_EQ(chips.size(), 4u) << run.out;
  EXPECT_NE(chips[0].find("space: rgb  components: 1 0 0"), std::string::npos) << chips[0];
  // A tint of an rgb color moves each component toward white: 1 - (1 - 0) * 0.5 gives 0.5 for
  // green and blue, and red stays at 1.
  EXPECT_NE(chips[1].find("components: 1 0.5 0.5"), std::string::npos) << chips[1];
  // For a spot color the tint is itself the component, 40 becoming 0.4, and the colorant is kept
  // by name and not turned into process values.
  EXPECT_NE(chips[2].find("space: separation  colorants: Gold  components: 0.4"), std::string::npos) << chips[2];
  EXPECT_NE(chips[3].find("space: n-channel  colorants: Gold  components: 0.5"), std::string::npos) << chips[3];

  const Rgb red = MiddlePixel(chip("red")), pink = MiddlePixel(chip("pink"));
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(pink.r, 255);
  // 0.5 * 255 is 127.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(pink.g, 128, 1);
  // Gold at 40 and half of Gold in a mixed ink: yellowish, lighter than Gold itself, and
  // the two are the same color (both 0.4 / 0.5 of Gold's ink through its alternate).
  const Rgb gold = MiddlePixel(chip("gold")), mix = MiddlePixel(chip("mix"));
  // Yellow ink takes away blue, so red and green must stay clearly above it. Margins are used
  // because the exact values depend on the color conversion.
  EXPECT_GT(gold.r, gold.b + 40) << gold.r << " " << gold.g << " " << gold.b;
  EXPECT_GT(gold.g, gold.b + 20);
  EXPECT_GT(mix.r, mix.b + 30);
  // Less ink leaves more blue. The 2 levels of slack allow for rounding in the two different color
  // spaces.
  EXPECT_GE(gold.b, mix.b - 2) << "40% is lighter than 50%";
}

}  // namespace
