// "vellora session" lines that convert references to swatches, inks and UI colors into
// another document as a real process: the lookup and the full conversion, one undo step
// each, the session settings, a page item copied with its swatches, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using Texts = std::vector<std::string>;
using velloratest::Lines;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2,2");
}

// The UID or position at the start of the last line that begins with prefix:
// "item 0x42: rect" gives 0x42, "uicolor 38: rgb …" gives 38.
std::string Leading(const std::string& text, const std::string& prefix) {
  const Texts lines = Lines(text, prefix);
  if (lines.empty()) return "none";
  const std::string& line = lines.back();
  const size_t start = line.find(' ') + 1;
  return line.substr(start, line.find(':') - start);
}

// The lines from the one that begins with marker (the last such line) on.
std::string After(const std::string& text, const std::string& marker) {
  const size_t at = text.rfind("\n" + marker);
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

TEST(VelloraReferenceLines, ReferencesAreLookedUpOrConvertedIntoAnotherDocumentAndUndone) {
  const quiretest::ScratchFolder folder;
  // The added UI color's position, after the document's own.
  const std::string added = Leading(RunSession(folder, "new\nuicolor 1 add 10 20 30\nuicolor 1 list\n").out, "uicolor ");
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
                                 "uicolor 1 ref " + added + " to 2 lookup\n"
                                 "uicolor 1 ref " + added + " to 2\n"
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
  EXPECT_EQ(Lines(run.out, "ref: "),
            (Texts{"ref: Teal -> none", "ref: Teal -> Teal", "ref: Teal -> Teal", "ref: Gold -> none",
                   "ref: Gold -> Gold", "ref: " + added + " -> none", "ref: " + added + " -> " + added, "ref: Rust -> Rust 2",
                   "ref: Rust -> Rust"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "setting "), Texts{"setting changematch: on"});
  // Document 2's lists, without the defaults every new document has.
  const std::string listed = After(run.out, "ref: ");
  Texts swatches;
  for (const std::string& line : Lines(listed, "swatch 0x"))
    for (const char* name : {": Navy  ", ": Rust  ", ": Rust 2  ", ": Teal  "})
      if (line.find(name) != std::string::npos) swatches.push_back(line.substr(line.find(": ") + 2));
  // In name order: the alias comes hidden, beside what it stands for.
  EXPECT_EQ(swatches,
            (Texts{"Navy  type: 0  model: spot  value: cmyk 100 80 0 30  tint: none  base: none  flags: visible edit delete",
                   "Rust  type: 0  model: process  value: cmyk 0 60 90 20  tint: none  base: none  flags: visible edit delete",
                   "Rust 2  type: 0  model: process  value: cmyk 0 60 90 20  tint: none  base: none  flags: visible edit "
                   "delete",
                   "Teal  type: 0  model: spot  value: cmyk 100 0 30 10  tint: none  base: none  flags: hidden edit delete",
                   // Each conversion was one step of document 2: undone, its own Rust is left as made.
                   "Rust  type: 0  model: process  value: cmyk 0 50 90 20  tint: none  base: none  flags: visible edit "
                   "delete"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: Convert Reference").size(), 5u);
  Texts inks;
  for (const std::string& line : Lines(listed, "ink 0x"))
    if (line.find("  process: no") != std::string::npos) inks.push_back(line);
  ASSERT_EQ(inks.size(), 3u) << run.out;
  EXPECT_NE(inks[0].find("Navy  order: 4  refs: 2"), std::string::npos);
  EXPECT_NE(inks[1].find("Teal  order: 5  refs: 1  process: no  alias: Navy"), std::string::npos);
  EXPECT_NE(inks[2].find("Gold"), std::string::npos);
}

TEST(VelloraReferenceLines, APageItemCopiedIntoAnotherDocumentBringsItsSwatches) {
  const quiretest::ScratchFolder folder;
  const std::string made =
      "new\nnew\n"
      "swatch 1 new Teal cmyk 100 0 30 10 spot\n"
      "swatch 1 tint Teal 40\n"
      "item 1 new rect 1 10 20 100 50\n";
  // The item and the tint as the lines that made them print them, then the item's copy.
  const Outcome probe = RunSession(folder, made);
  const std::string item = Leading(probe.out, "item 0x"), tint = Leading(probe.out, "swatch 0x");
  const std::string painted = made + "item 1 apply " + item + " 0 " + tint + "\nitem 1 apply " + item +
                              " 1 Teal\nitem 1 copy " + item + " to 2\n";
  const Texts copied = Lines(RunSession(folder, painted).out, "copy: ");
  ASSERT_EQ(copied.size(), 1u);
  const std::string copy = copied[0].substr(copied[0].rfind(' ') + 1);
  const Outcome run = RunSession(folder, painted +
                                             "item 2 attrs " + copy + "\n"
                                             "swatch 2 list all\n"
                                             "undo 2\n"
                                             "swatch 2 list all\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "copy: "), Texts{"copy: " + item + " -> " + copy});
  // Document 2's Teal swatches: the copies, gone again with the undone copy.
  Texts teal;
  for (const std::string& line : Lines(After(run.out, "copy: "), "swatch 0x"))
    if (line.find(": Teal  ") != std::string::npos) teal.push_back(line);
  ASSERT_EQ(teal.size(), 2u) << run.out;
  const std::string tealCopy = Leading(teal[0], "swatch "), tintCopy = Leading(teal[1], "swatch ");
  EXPECT_NE(tealCopy, tintCopy);
  // The fill names the tint's copy, whose base is the stroke's copy of Teal.
  EXPECT_EQ(Lines(run.out, "target "),
            (Texts{"target 0 swatch: " + tintCopy + " tint: none flag: none",
                   "target 1 swatch: " + tealCopy + " tint: none flag: none",
                   "target 2 swatch: none tint: none flag: none",
                   "target 0 values: real: none int32: none"}))
      << run.out;
  EXPECT_EQ(teal,
            (Texts{"swatch " + tealCopy + ": Teal  type: 0  model: spot  value: cmyk 100 0 30 10  tint: none  base: none  "
                   "flags: visible edit delete",
                   "swatch " + tintCopy + ": Teal  type: 0  model: spot  value: tint 40 of Teal  tint: 40  base: " +
                       tealCopy + "  flags: visible edit delete"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), Texts{"undone: Copy"});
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
  EXPECT_EQ(Lines(run.err, "error "),
            (Texts{"error 0x1: no swatch named Nothing", "error 0x1: a reference is converted into another document",
                   "error 0x1: ink N ref NAME to M [lookup]", "error 0x1: POS counts the UI colors from 1: 99",
                   "error 0x1: setting deferred|changematch|noask on|off",
                   "error 0x1: setting deferred|changematch|noask on|off"}))
      << run.err;
}

}  // namespace
