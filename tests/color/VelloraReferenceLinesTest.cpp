// "vellora session" lines that convert references to swatches, inks and UI colors into
// another document as a real process: the lookup and the full conversion, one undo step
// each, the session settings, a page item copied with its swatches, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using Lines = std::vector<std::string>;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2,2", "session"},
                                        lines);
}

Lines Starting(const std::string& text, const std::string& prefix) {
  Lines lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

TEST(VelloraReferenceLines, ReferencesAreLookedUpOrConvertedIntoAnotherDocumentAndUndone) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\nnew\n"
                                 "swatch 1 new Teal cmyk 100 0 30 10 spot\n"
                                 "swatch 1 new Navy cmyk 100 80 0 30 spot\n"
                                 "swatch 1 change Teal alias=Navy\n"
                                 "ink 1 add Gold\n"
                                 "uicolor 1 add 10 20 30\n"
                                 "swatch 1 new Rust cmyk 0 60 90 20\n"
                                 "swatch 2 new Rust cmyk 0 50 90 20\n"
                                 "swatch 1 ref Teal to 2 lookup\n"
                                 "swatch 1 ref Teal to 2\n"
                                 "swatch 1 ref Teal to 2 lookup\n"
                                 "ink 1 ref Gold to 2 lookup\n"
                                 "ink 1 ref Gold to 2\n"
                                 "uicolor 1 ref 11 to 2 lookup\n"
                                 "uicolor 1 ref 11 to 2\n"
                                 "swatch 1 ref Rust to 2\n"
                                 "setting changematch on\n"
                                 "swatch 1 ref Rust to 2\n"
                                 "swatch 2 list all\n"
                                 "ink 2 list\n"
                                 "undo 2\nundo 2\nundo 2\nundo 2\nundo 2\n"
                                 "swatch 2 list all\n"
                                 "ink 2 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A spot color comes with the color it is aliased to; the lookup makes nothing; a
  // differing process color of the name stays and the arrival is named apart, unless the
  // session says that a same-named swatch is changed to match.
  EXPECT_EQ(Starting(run.out, "ref: "),
            (Lines{"ref: Teal -> none", "ref: Teal -> Teal", "ref: Teal -> Teal", "ref: Gold -> none",
                   "ref: Gold -> Gold", "ref: 11 -> none", "ref: 11 -> 11", "ref: Rust -> Rust 2",
                   "ref: Rust -> Rust"}))
      << run.out;
  EXPECT_EQ(Starting(run.out, "setting "), Lines{"setting changematch: on"});
  Lines swatches;
  for (const std::string& line : Starting(run.out, "swatch 0x"))
    if (line.find("  type: ") != std::string::npos) swatches.push_back(line.substr(line.find(": ") + 2));
  // In name order: the alias comes hidden, beside what it stands for.
  EXPECT_EQ(swatches,
            (Lines{"Navy  type: 0  model: spot  value: cmyk 100 80 0 30  tint: none  base: none  flags: visible edit delete",
                   "Rust  type: 0  model: process  value: cmyk 0 60 90 20  tint: none  base: none  flags: visible edit delete",
                   "Rust 2  type: 0  model: process  value: cmyk 0 60 90 20  tint: none  base: none  flags: visible edit "
                   "delete",
                   "Teal  type: 0  model: spot  value: cmyk 100 0 30 10  tint: none  base: none  flags: hidden edit delete",
                   // Each conversion was one step of document 2: undone, its own Rust is left as made.
                   "Rust  type: 0  model: process  value: cmyk 0 50 90 20  tint: none  base: none  flags: visible edit "
                   "delete"}))
      << run.out;
  EXPECT_EQ(Starting(run.out, "undone: Convert Reference").size(), 5u);
  const Lines inks = Starting(run.out, "ink 0x");
  ASSERT_EQ(inks.size(), 3u) << run.out;
  EXPECT_NE(inks[0].find("Navy  order: 0  refs: 2"), std::string::npos);
  EXPECT_NE(inks[1].find("Teal  order: 1  refs: 1  process: no  alias: Navy"), std::string::npos);
  EXPECT_NE(inks[2].find("Gold"), std::string::npos);
}

TEST(VelloraReferenceLines, APageItemCopiedIntoAnotherDocumentBringsItsSwatches) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\nnew\n"
                                 "swatch 1 new Teal cmyk 100 0 30 10 spot\n"
                                 "swatch 1 tint Teal 40\n"
                                 "item 1 new rect 1 10 20 100 50\n"
                                 "item 1 apply 0x16 0 0x15\n"
                                 "item 1 apply 0x16 1 Teal\n"
                                 "item 1 copy 0x16 to 2\n"
                                 "item 2 attrs 0x13\n"
                                 "swatch 2 list all\n"
                                 "undo 2\n"
                                 "swatch 2 list all\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(Starting(run.out, "item 0x16: rect").size(), 1u) << run.out;
  EXPECT_EQ(Starting(run.out, "copy: "), Lines{"copy: 0x16 -> 0x13"});
  // The fill names the tint's copy, whose base is the stroke's copy of Teal.
  EXPECT_EQ(Starting(run.out, "target "),
            (Lines{"target 0 swatch: 0x16 tint: none flag: 1", "target 1 swatch: 0x15 tint: none flag: 1",
                   "target 2 swatch: none tint: none flag: none"}))
      << run.out;
  EXPECT_EQ(Starting(run.out, "swatch 0x"),
            (Lines{"swatch 0x15: Teal  type: 0  model: spot  value: cmyk 100 0 30 10  tint: none  base: none  flags: "
                   "visible edit delete",
                   "swatch 0x16: Teal  type: 0  model: spot  value: none  tint: 40  base: 0x15  flags: visible edit "
                   "delete"}))
      << run.out;
  EXPECT_EQ(Starting(run.out, "undone: "), Lines{"undone: Copy"});
}

TEST(VelloraReferenceLines, BadReferenceAndSettingLinesSayWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\nnew\n"
                                 "swatch 1 new Teal cmyk 100 0 30 10 spot\n"
                                 "swatch 1 ref Nothing to 2\n"
                                 "swatch 1 ref Teal to 1\n"
                                 "ink 1 ref Teal to 2 now\n"
                                 "uicolor 1 ref 99 to 2\n"
                                 "setting loud on\n"
                                 "setting deferred maybe\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Starting(run.err, "error "),
            (Lines{"error 0x1: no swatch named Nothing", "error 0x1: a reference is converted into another document",
                   "error 0x1: ink N ref NAME to M [lookup]", "error 0x1: POS counts the UI colors from 1: 99",
                   "error 0x1: setting deferred|changematch|noask on|off",
                   "error 0x1: setting deferred|changematch|noask on|off"}))
      << run.err;
}

}  // namespace
