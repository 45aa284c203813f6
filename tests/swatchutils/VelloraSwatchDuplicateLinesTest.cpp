// "vellora session" duplicate lines through the swatch utilities as a real process: copies
// into a document with another profile, converted on request, and copies resolved against
// the target's swatches with the questions answered from --answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "support/TestProfiles.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using Texts = std::vector<std::string>;

TEST(VelloraSwatchDuplicateLines, CopiesAreConvertedAndResolvedOnRequest) {
  const quiretest::ScratchFolder folder;
  quiretest::WriteRGBProfile(folder.Path() / "data" / "vellora" / "Profiles" / "wide.icc", "Test Wide RGB");
  const Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2,1,1,2,2",
       "session"},
      "new\n"
      "new\n"
      "color 2 profile rgb Test Wide RGB\n"
      "swatch 1 new Sky rgb 51 153 230\n"
      "swatch 1 new Lone lab 50 20 -20\n"
      "swatch 1 new Moss lab 40 -30 30\n"
      "swatch 1 new Rust cmyk 0 60 90 20 spot\n"
      "swatch 2 new Rust cmyk 0 50 90 20 spot\n"
      "swatch 1 duplicate Sky to 2 convert\n"
      "swatch 2 show Sky\n"
      "undo 2\n"
      "swatch 1 duplicate Lone Rust to 2 resolve\n"
      "swatch 1 duplicate Lone Rust to 2 resolve\n"
      "swatch 1 duplicate Moss Rust to 2 resolve\n",
      {{"XDG_DATA_HOME", (folder.Path() / "data").string()}});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Converted into the wide profile: other values than the source's.
  const Texts shown = Lines(run.out, "color: rgb");
  ASSERT_EQ(shown.size(), 1u) << run.out;
  EXPECT_NE(shown[0].rfind("color: rgb 51 153 230", 0), 0u) << shown[0];
  // No to Rust: both copied; Yes: Lone, equal there now, and Rust take their counterparts
  // and nothing is copied; Yes again: only Moss is copied.
  EXPECT_EQ(Lines(run.out, "cop"), (Texts{"copy: Sky -> Sky", "copy: Lone -> Lone", "copy: Rust -> Rust 2",
                                          "copies: 1 of 2", "copy: Moss"}));
  EXPECT_EQ(Lines(run.err, "error").size(), 1u) << run.err;
}

}  // namespace
