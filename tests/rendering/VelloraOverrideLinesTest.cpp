// "vellora session" override lines as a real process: values, the clear stamp, the
// setting and collecting, saved with the document and opened again, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using quiretest::RunVelloraSession;

// The hexadecimal UID a line of the output gives after its prefix ("item 0x14: rect"):
// what a new document's objects are numbered is the application's matter, so tests ask.
std::string UIDAfter(const std::string& out, const std::string& prefix) {
  const std::size_t at = out.find(prefix);
  // Without this return, npos plus the prefix's length would wrap round to a small index, and the
  // text would be cut from the wrong place.
  if (at == std::string::npos) return "0x0";
  const std::size_t from = at + prefix.size();
  // For "item 0x14: rect" and the prefix "item ", from is 5 and the colon is at 9, so four
  // characters, "0x14", are taken. With no colon after it, the count is huge and substr stops at
  // the end of the output.
  return out.substr(from, out.find(':', from) - from);
}

TEST(VelloraOverrideLines, OverridesOfADocumentAreSavedWithItAndTheClearIsNot) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Overrides.vldb").string();
  // UID 5 is set twice to the same value to show that collecting names it once. The clear comes
  // after the first "get 9" and before the save, so the same question is asked before it, under it
  // and after reopening.
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "override 1 set 9 90\n"
                                        "override 1 set 2 20\n"
                                        "override 1 set 5 20\n"
                                        "override 1 set 5 20\n"
                                        "override 1 setting 4\n"
                                        "override 1 get 9\n"
                                        "override 1 get 3\n"
                                        "wait 0.01\n"
                                        "override 1 clear on\n"
                                        "override 1 get 9\n"
                                        "override 1 collect 20\n"
                                        "saveas 1 " + file + "\n"
                                        "close 1\n"
                                        "open " + file + "\n"
                                        "override 2 get 9\n"
                                        "override 2 setting\n"
                                        "override 2 collect 90\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // An item with no override reads -1, while one under the clear reads 0, so the two can be told
  // apart. Collecting 20 still finds 0x2 and 0x5 with the clear on, so the clear hides values from
  // get but not from collect. After reopening, 0x9 is 90 again and the setting is still 4. The
  // reopened document is number 2, although document 1 was closed.
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "override 0x9: 90\n"
            "override 0x3: -1\n"
            "override 0x9: 0\n"
            "0x2\n"
            "0x5\n"
            "saved: " + file + "\n"
            "doc 2: Overrides.vldb\n"
            "override 0x9: 90\n"
            "override setting: 4\n"
            "0x9\n");
}

TEST(VelloraOverrideLines, MalformedLinesAreRefused) {
  const quiretest::ScratchFolder folder;
  // The refusals cover a negative UID, a value that is no number, a clear that is neither on nor
  // off, a missing UID, a value too large for 32 bits, and a document number that was not opened.
  for (const char* line : {"override 1 set -1 3", "override 1 set 2 x", "override 1 clear maybe", "override 1 get",
                           "override 1 collect 99999999999", "override 2 get 1"}) {
    // Each line gets a session of its own, since the exit code speaks for the whole run and one
    // refusal would hide that another line was accepted.
    const Outcome run = RunVelloraSession(folder, std::string("new\n") + line + "\n");
    EXPECT_NE(run.exitCode, 0) << line;
    EXPECT_NE(run.err.find("error"), std::string::npos) << line << ": " << run.err;
  }
}

}  // namespace

namespace {

TEST(VelloraOverrideLines, RenderTraceTellsEachItemsOverrideAndInterruption) {
  const quiretest::ScratchFolder folder;
  const std::string png = (folder.Path() / "page.png").string();
  const std::string items = "new\nitem 1 new rect 1 10 10 50 50\nitem 1 new rect 1 100 100 50 50\n";
  // A first session runs the same item lines only to learn the UIDs. This relies on a new document
  // numbering its objects alike each time, so lines must not be added to one run before the items
  // without the other.
  const Outcome probe = RunVelloraSession(quiretest::ScratchFolder(), items);
  // The second search starts one character into the first UID, past the "item " that was already
  // matched. If the first was not found, npos + 1 is 0, so substr gets a valid start.
  const std::string first = UIDAfter(probe.out, "item "), second = UIDAfter(probe.out.substr(probe.out.find(first) + 1), "item ");
  // The trace is asked for with a number before it and without one; the render between them asks
  // for none.
  const Outcome run = RunVelloraSession(folder,
                                        items +
                                        "override 1 set " + first + " 5\n"
                                        "render 1 1 " + png + " 0.5 trace\n"
                                        "render 1 1 " + png + "\n"
                                        "render 1 1 " + png + " trace\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\nitem " + first + ": rect\nitem " + second + ": rect\nrendered: " + png +
                "\nrendered: " + png + "\nrendered: " + png + "\n");
  const std::string traced = "item " + first + " override 5 interrupt 1\nitem " + second + " override -1 interrupt 1\n";
  // The two traces stand directly after each other, which also shows that the untraced render
  // wrote nothing between them. Just this beginning is compared, so later text on the error stream
  // does not matter.
  EXPECT_EQ(run.err.substr(0, 2 * traced.size()), traced + traced) << run.err;
}

}  // namespace

namespace {

TEST(VelloraPaintLines, ASwatchAppliedToAnItemUndoesAndIsSavedWithIt) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Paint.vldb").string();
  const std::string png = (folder.Path() / "page.png").string();
  // A new document's None, first in its display order.
  const Outcome probe =
      RunVelloraSession(quiretest::ScratchFolder(), "new\nswatch 1 list\nitem 1 new rect 1 10 10 50 50\n");
  // The first "swatch " in the output belongs to the list's first line, which is how None's UID is
  // found without its name.
  const std::string none = UIDAfter(probe.out, "swatch "), item = UIDAfter(probe.out, "item ");
  // None is given once by name and once by UID, so both ways of naming a swatch are used. The undo
  // takes back the second apply alone; attrs is printed in that state, and the redo restores it
  // before the render and the save.
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "item 1 new rect 1 10 10 50 50\n"
                                        "item 1 apply " + item + " 0 None\n"
                                        "item 1 apply " + item + " 1 " + none + " tint=40\n"
                                        "undo 1\n"
                                        "item 1 attrs " + item + "\n"
                                        "redo 1\n"
                                        "render 1 1 " + png + " trace\n"
                                        "saveas 1 " + file + "\n"
                                        "close 1\n"
                                        "open " + file + "\n"
                                        "item 2 attrs " + item + "\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // After the undo, target 0 keeps its swatch and target 1 is back to none. After the redo, the
  // save and the reopening, target 1 has the swatch with its tint of 40.00, under the same UIDs as
  // before.
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "item " + item + ": rect\n"
            "undone: Apply Attributes\n"
            "target 0 swatch: " + none + " tint: none flag: none\n"
            "target 1 swatch: none tint: none flag: none\n"
            "target 2 swatch: none tint: none flag: none\n"
            "target 0 values: real: none int32: none\n"
            "redone: Apply Attributes\n"
            "rendered: " + png + "\n"
            "saved: " + file + "\n"
            "doc 2: Paint.vldb\n"
            "target 0 swatch: " + none + " tint: none flag: none\n"
            "target 1 swatch: " + none + " tint: 40.00 flag: none\n"
            "target 2 swatch: none tint: none flag: none\n"
            "target 0 values: real: none int32: none\n");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // trace comes first.
  EXPECT_EQ(run.err.rfind("item " + item + " override -1 interrupt 1\n", 0), 0u) << run.err;
}

// The UID a "swatch N list" line prints for the named swatch.
std::string SwatchUID(const std::string& out, const std::string& name) {
  const size_t at = out.find(": " + name + "  type:");
  // The name stands after the UID on its line, so the search goes back from the name to the
  // nearest "swatch 0x". When the name is missing, at is npos and this searches from the end,
  // which does no harm as the next line returns.
  const size_t start = out.rfind("swatch 0x", at);
  if (at == std::string::npos || start == std::string::npos) return "missing " + name;
  // The 7 skips "swatch ": in "swatch 0x12: None  type:", at is 11 and start is 0, so four
  // characters, "0x12", are returned.
  return out.substr(start + 7, at - start - 7);
}

TEST(VelloraPaintLines, PaintDefaultsOfADocumentAndOfTheApplicationUndoAndAreKept) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Defaults.vldb").string();
  // The application's default is applied last, yet "undo 1" has to take back the document's
  // tint=20 step before it. Both lists are printed first because their UIDs are needed for the
  // comparisons below.
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 list\n"
                                        "swatch app list\n"
                                        "defaults 1 apply 0 None\n"
                                        "defaults 1 apply 1 None tint=20\n"
                                        "defaults app apply 1 Black tint=50\n"
                                        "undo 1\n"
                                        "defaults 1 show\n"
                                        "saveas 1 " + file + "\n"
                                        "close 1\n"
                                        "open " + file + "\n"
                                        "defaults 2 show\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string none = SwatchUID(run.out, "None");
  // Just target 0 remains after the undo. Its flag is 1 here, where a swatch applied to an item
  // shows none.
  const std::string target0 = "target 0 swatch: " + none + " tint: none flag: 1\n"
                              "target 1 swatch: none tint: none flag: none\n"
                              "target 2 swatch: none tint: none flag: none\n";
  const size_t undone = run.out.find("undone: Make Default\n");
  ASSERT_NE(undone, std::string::npos) << run.out;
  // The rest of the output is compared whole, so the same three targets must appear both before
  // the save and after the reopening.
  EXPECT_EQ(run.out.substr(undone), "undone: Make Default\n" + target0 + "saved: " + file + "\n" + "doc 2: Defaults.vldb\n" + target0);

  // The application's list is shown after the document's.
  const std::string black = SwatchUID(run.out.substr(run.out.rfind("swatch 0x", run.out.rfind(": None  type:"))), "Black");
  // A second process in the same folder opens no document, so the default it shows was kept
  // outside any document, and the earlier "undo 1" did not touch it.
  const Outcome next = RunVelloraSession(folder, "defaults app show\n");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.out, "target 0 swatch: none tint: none flag: none\n"
                      "target 1 swatch: " + black + " tint: 50.00 flag: 1\n"
                      "target 2 swatch: none tint: none flag: none\n");
}

TEST(VelloraPaintLines, MalformedApplyLinesAreRefused) {
  const quiretest::ScratchFolder folder;
  // Among these, target 3 is one past the last target, tints of 120 and -1 lie outside 0 to 100,
  // shade is no known option, and document 7 was never opened.
  for (const char* line : {"item 1 apply 0xa 3 None", "item 1 apply 0xa 0 Missing", "item 1 apply 99 0 None",
                           "item 1 apply 0xa 0 None tint=120", "item 1 apply 0xa 0 None shade=3", "item 1 attrs 77",
                           "defaults 1 apply 3 None", "defaults 1 apply 0 Missing", "defaults 1 apply 0 None tint=-1",
                           "defaults 1 reset", "defaults 7 show"}) {
    const Outcome run =
        RunVelloraSession(folder, std::string("new\nswatch 1 none\nitem 1 new rect 1 10 10 50 50\n") + line + "\n");
    EXPECT_NE(run.exitCode, 0) << line;
    EXPECT_NE(run.err.find("error"), std::string::npos) << line << ": " << run.err;
  }
}

}  // namespace
