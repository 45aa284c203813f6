// "vellora session" lines of swatch locks as a real process: an item's locked swatches,
// lock references added and released with undo and redo, and the counts kept in the file.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

// Adds nothing to the shared fixture; it gives these tests their suite name and access to Session
// and Documents.
class VelloraSwatchLockLines : public velloratest::VelloraTest {};

// "swatch 0x14: Blue  type: ..." gives 0x14; "item 0x16: rect" gives 0x16.
std::string UIDOf(const std::string& out, const std::string& prefix, const std::string& after) {
  // The first matching line wins, and only the start of the name is compared, so "Blue" would also
  // match a line for "Blue 2". For "swatch 0x14: Blue" the colon is at 11, and the text from 7 up
  // to it is "0x14".
  for (const std::string& line : Lines(out, prefix)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos && line.compare(colon + 2, after.size(), after) == 0)
      return line.substr(prefix.size(), colon - prefix.size());
  }
  // No failure is raised here; the word ends up in the session lines and expected texts, where the
  // comparison shows it.
  return "none";
}

// Three sessions work on one file: the first makes it, the second changes and saves it, the third
// only reads it. What the third prints must therefore come from the file.
TEST_F(VelloraSwatchLockLines, LocksAreAddedReleasedUndoneAndKeptWithTheFile) {
  const std::string file = Quoted(Documents() / "Locks.vldb");
  const Outcome made = Session("new\nswatch 1 new Blue rgb 0 0 255 spot\nswatch 1 new Red rgb 255 0 0\n"
                               "item 1 new rect 1 10 20 100 50\nswatch 1 list\nsaveas 1 " + file + "\n");
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  // The UIDs are taken from the first session's output, so the expected texts below do not depend
  // on particular numbers.
  const std::string blue = UIDOf(made.out, "swatch ", "Blue"), red = UIDOf(made.out, "swatch ", "Red");
  const std::string item = UIDOf(made.out, "item ", "rect");

  const Outcome run = Session("open " + file + "\n"
                              "item 1 locked " + item + "\n"
                              "item 1 locked " + item + " Blue " + red + " Blue\n"
                              "swatch 1 lock add Blue Red Blue\n"
                              "swatch 1 show Blue\n"
                              "undo 1\n"
                              "swatch 1 show Blue\n"
                              "redo 1\n"
                              "swatch 1 lock release Red Red\n"
                              "swatch 1 show Red\n"
                              "save 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The item's list keeps order and repeats: Blue, Red, Blue stays three entries. A swatch may be
  // given by name or by UID.
  EXPECT_EQ(Lines(run.out, "locked "), (std::vector<std::string>{"locked " + item + ": none",
                                                                  "locked " + item + ": " + blue + " " + red + " " + blue}));
  // A name given twice counts twice but prints one line: Blue goes to 2, Red to 1. Show then gives
  // Blue 2, and 0 after the undo. Releasing Red twice takes it from 1 to -1.
  EXPECT_EQ(Lines(run.out, "lock count"),
            (std::vector<std::string>{"lock count " + blue + ": 2", "lock count " + red + ": 1", "lock count: 2",
                                      "lock count: 0", "lock count " + red + ": -1", "lock count: -1"}))
      << run.out;
  // Locked while added, unlocked by the undo; a release below 0 keeps the lock.
  EXPECT_EQ(Lines(run.out, "flags: "),
            (std::vector<std::string>{"flags: global locked spot", "flags: global spot", "flags: global locked printing"}))
      << run.out;

  const Outcome again = Session("open " + file + "\nitem 1 locked " + item + "\nswatch 1 show Blue\n");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(Lines(again.out, "locked "), std::vector<std::string>{"locked " + item + ": " + blue + " " + red + " " + blue});
  // The saved count is 2, so the redo, whose result was not shown in the second session, did
  // restore both references.
  EXPECT_EQ(Lines(again.out, "lock count: "), std::vector<std::string>{"lock count: 2"});
}

// Five lines fail in five errors. An unknown verb and a missing name give the same usage text,
// while 0x1 is a well-formed UID that names no suitable item.
TEST_F(VelloraSwatchLockLines, WhatTheLinesCannotDoIsRefused) {
  const Outcome run = Session("new\nswatch 1 new Blue rgb 0 0 255\nswatch 1 lock add Nope\nswatch 1 lock hold Blue\n"
                              "swatch 1 lock add\nitem 1 locked 0x1 Blue\nitem 1 locked nothing\n",
                              {"--answer", "2"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err, "error "),
            (std::vector<std::string>{"error 0x1: no swatch named Nope", "error 0x1: swatch N lock add|release NAME...",
                                      "error 0x1: swatch N lock add|release NAME...",
                                      "error 0x1: document 1 has no page item 0x1 that keeps locked swatches",
                                      "error 0x1: item N locked UID [SWATCH...|none]"}))
      << run.err;
  // A count is printed when a lock changes, so no such line means that none of the refused lines
  // got that far.
  EXPECT_TRUE(Lines(run.out, "lock count").empty()) << run.out;
}

}  // namespace
