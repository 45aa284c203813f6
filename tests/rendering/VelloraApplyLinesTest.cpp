// The apply path through vellora: swatches and tints applied to page items, text ranges
// and the selection with the plug-in's hooks, fill and stroke exchanged, undone and
// stored with the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using quiretest::RunVelloraSession;

// Drives the program with line scripts and compares everything it prints. UIDs are not known in
// advance, so a first session runs the set-up and the helpers cut the UIDs out of its output; a
// second session repeats the same set-up and uses them in its commands. This only works while both
// sessions create the same objects in the same order. A value ends at the first colon, blank or
// newline, so "item 0x12: rect" gives "0x12" after "item ". A lookup that fails yields a
// placeholder text instead of throwing, and the final comparison then shows it.
std::string After(const std::string& out, const std::string& prefix) {
  const std::size_t at = out.find(prefix);
  if (at == std::string::npos) return "0x0";
  const std::size_t from = at + prefix.size();
  return out.substr(from, out.find_first_of(": \n", from) - from);
}

// The UID of the n-th swatch of a "swatch N list" that has the name.
std::string SwatchUID(const std::string& out, const std::string& name, int n = 0) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    // The search starts one past the last match, so n = 1 finds the second entry. The colon before
    // the name and "  type:" after it make the whole name count, not just a part of it.
    at = out.find(": " + name + "  type:", at + 1);
    if (at == std::string::npos) return "missing " + name;
  }
  // Searches back from the name to the start of its own entry, then skips the 7 characters of
  // "swatch ". In "swatch 0x1a: Blue  type:" the colon is at 11, so 4 characters from position 7
  // give "0x1a".
  const std::size_t start = out.rfind("swatch 0x", at);
  return out.substr(start + 7, at - start - 7);
}

// The output without the lines the set-up's swatch lines print of what they made or found.
std::string WithoutSwatchLines(const std::string& out) {
  std::string kept;
  for (std::size_t at = 0; at < out.size();) {
    // A last line without a newline ends at the last character, as find then returns npos. The
    // subtraction cannot wrap, because the loop does not run on an empty string.
    const std::size_t end = std::min(out.find('\n', at), out.size() - 1);
    // Tests only the beginning of the line, so result lines such as "text 0 swatch: 0x1a" are
    // kept.
    if (out.compare(at, 9, "swatch 0x") != 0) kept += out.substr(at, end - at + 1);
    at = end + 1;
  }
  return kept;
}

// Run at the start of both sessions. The tint of Blue is listed under the name Blue as well, which
// is why the test asks for the second entry of that name.
const std::string kSetUp =
    "new\n"
    "swatch 1 none\n"
    "swatch 1 new Red rgb 255 0 0\n"
    "swatch 1 new Blue rgb 0 0 255\n"
    "swatch 1 tint Blue 40\n"
    "item 1 new rect 1 10 10 50 50\n"
    "item 1 new text 1 10 80 100 40 \"Hello world\"\n";

TEST(VelloraApplyLines, TintsMoveOntoTheirBaseTextRunsAreKeptAndTheSelectionTakesTheTintRule) {
  const quiretest::ScratchFolder folder;
  // The probe gets a temporary folder of its own, so it leaves nothing in the one the second
  // session uses.
  const Outcome probe = RunVelloraSession(quiretest::ScratchFolder(), kSetUp + "swatch 1 list\n");
  // The first "item " belongs to the rectangle; the longer prefix steps over that line to reach
  // the text frame.
  const std::string rect = After(probe.out, "item "), frame = After(probe.out, ": rect\nitem ");
  const std::string story = After(probe.out, "text story ");
  const std::string red = SwatchUID(probe.out, "Red"), blue = SwatchUID(probe.out, "Blue");
  const std::string tint = SwatchUID(probe.out, "Blue", 1);
  const std::string file = (folder.Path() / "Text.vldb").string();
  // Applying the tint swatch with tint=30 must give Blue at 30, and undo must clear it. In the
  // text, 0:5 gets the tint and 3:5 then Red at 30, so 0:11 reads mixed and 3:5 reads Red. On the
  // rectangle, Red goes to target 1, moves to target 0 by the exchange, and target 1 then takes
  // Blue at 20 through the selection. The range 0:99 is refused, but the lines after it still run.
  // The reopened file is document 2, and its story is addressed by the old UID.
  const Outcome run = RunVelloraSession(folder, kSetUp +
                                             "item 1 apply " + rect + " 0 " + tint + " tint=30\n"
                                             "item 1 attrs " + rect + "\n"
                                             "undo 1\n"
                                             "item 1 attrs " + rect + "\n"
                                             "item 1 apply " + frame + " 0 " + tint + " text=0:5\n"
                                             "item 1 apply " + frame + " 0 Red text=3:5 tint=30\n"
                                             "item 1 attrs " + frame + " text=0:11\n"
                                             "item 1 attrs " + frame + " text=3:5\n"
                                             "item 1 apply " + rect + " 1 Red\n"
                                             "item 1 swappaint " + rect + "\n"
                                             "item 1 select " + rect + "\n"
                                             "item 1 apply selection 1 " + blue + " tint=20\n"
                                             "item 1 attrs " + rect + "\n"
                                             "item 1 apply " + frame + " 0 Red text=0:99\n"
                                             "saveas 1 " + file + "\n"
                                             "close 1\n"
                                             "open " + file + "\n"
                                             "item 2 attrs " + story + " text=3:5\n");
  // The one refused line (a range past the text) makes the session end with 1.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(WithoutSwatchLines(run.out),
            "doc 1: Untitled-1\n"
            "item " + rect + ": rect\n"
            "item " + frame + ": text story " + story + "\n"
            // The tint applied over a tint of Blue moves onto Blue.
            "target 0 swatch: " + blue + " tint: 30.00 flag: none\n"
            "target 1 swatch: none tint: none flag: none\n"
            "target 2 swatch: none tint: none flag: none\n"
            "target 0 values: real: none int32: none\n"
            "undone: Apply Attributes\n"
            "target 0 swatch: none tint: none flag: none\n"
            "target 1 swatch: none tint: none flag: none\n"
            "target 2 swatch: none tint: none flag: none\n"
            "target 0 values: real: none int32: none\n"
            "text 0 swatch: mixed tint: mixed flag: none\n"
            "text 1 swatch: none tint: none flag: none\n"
            "text 0 swatch: " + red + " tint: 30.00 flag: none\n"
            "text 1 swatch: none tint: none flag: none\n"
            "selected: 1 item\n"
            "target 0 swatch: " + red + " tint: none flag: none\n"
            "target 1 swatch: " + blue + " tint: 20.00 flag: none\n"
            "target 2 swatch: none tint: none flag: none\n"
            "target 0 values: real: none int32: none\n"
            "saved: " + file + "\n"
            "doc 2: Text.vldb\n"
            "text 0 swatch: " + red + " tint: 30.00 flag: none\n"
            "text 1 swatch: none tint: none flag: none\n");
  // The refusal goes to the error stream, so the output compared above has no line for it. The 11
  // characters are those of "Hello world".
  EXPECT_NE(run.err.find("error 0x1: text=0:99 is outside the story's 11 characters"), std::string::npos) << run.err;
}

}  // namespace
