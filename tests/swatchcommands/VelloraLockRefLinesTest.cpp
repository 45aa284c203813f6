// "vellora session" lines of page items' lock references as a real process: references
// added and released per item, unreferenced swatches unlocked, each line one undo step, and
// the counts kept in the file.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

// Adds nothing of its own; Session and Documents come from the base, and the derived name only
// gives these tests their own suite.
class VelloraLockRefLines : public velloratest::VelloraTest {};

// Takes the text between the prefix and the first ": " of the first line whose remainder starts
// with the wanted name. That is a prefix match, so "Sea" would also accept "Seaweed". With no
// match it returns "none", which then shows up in the failed comparison of the expected lines.
std::string UIDOf(const std::string& out, const std::string& prefix, const std::string& after) {
  for (const std::string& line : Lines(out, prefix)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos && line.compare(colon + 2, after.size(), after) == 0)
      return line.substr(prefix.size(), colon - prefix.size());
  }
  return "none";
}

TEST_F(VelloraLockRefLines, ItemsReferenceTheirSwatchesAndUnlockWhatNoneHolds) {
  const std::string file = Quoted(Documents() / "LockRefs.vldb");
  const Outcome made = Session("new\nswatch 1 new Sea rgb 0 102 204\nswatch 1 new Gold cmyk 0 20 100 0 spot\n"
                               "item 1 new rect 1 10 20 100 50\nitem 1 new rect 1 10 80 100 50\nsaveas 1 " + file + "\n");
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  const std::vector<std::string> items = Lines(made.out, "item ");
  ASSERT_EQ(items.size(), 2u) << made.out;
  // The 5 is the length of "item ", so "item 12: ..." gives "12". Both items come from rect lines;
  // oval is just the second one.
  const std::string rect = items[0].substr(5, items[0].find(':') - 5), oval = items[1].substr(5, items[1].find(':') - 5);
  const std::string sea = UIDOf(made.out, "swatch ", "Sea"), gold = UIDOf(made.out, "swatch ", "Gold");

  // The explicit release comes after unlockunused has already released the rect once, and the save
  // carries the resulting counts into the next session.
  const Outcome run = Session("open " + file + "\n"
                              "item 1 locked " + rect + " Sea Gold\n"
                              "item 1 locked " + oval + " Gold\n"
                              "item 1 lockrefs add " + rect + "\n"
                              "item 1 lockrefs add " + oval + "\n"
                              "item 1 unlockunused " + rect + "\n"
                              "undo 1\n"
                              "redo 1\n"
                              "item 1 lockrefs release " + rect + "\n"
                              "save 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The release inside unlockunused prints no count line, so Sea seems to jump from 1 to -1 and
  // Gold from 2 to 0; in between they stood at 0 and 1.
  EXPECT_EQ(Lines(run.out, "lock count"),
            (std::vector<std::string>{"lock count " + sea + " (Sea): 1", "lock count " + gold + " (Gold): 1",
                                      "lock count " + gold + " (Gold): 2", "lock count " + sea + " (Sea): -1",
                                      "lock count " + gold + " (Gold): 0"}))
      << run.out;
  // Gold keeps the oval's reference, so only Sea reached 0.
  EXPECT_EQ(Lines(run.out, "unlocked"), std::vector<std::string>{"unlocked: Sea"}) << run.out;
  // One undo takes back the unlock alone, not the release before it.
  EXPECT_EQ(Lines(run.out, "undone"), std::vector<std::string>{"undone: Unlock Swatches"});

  // The rect released its references twice: counted below 0, neither swatch is taken for
  // unreferenced, though the oval's release brings Gold to where a floor at 0 would unlock it.
  const Outcome again = Session("open " + file + "\nitem 1 unlockunused " + oval + "\nitem 1 unlockunused " + rect +
                                "\nitem 1 lockrefs add nothing\nitem 1 unlockunused\n");
  // The session runs on past a refused line, since both usage errors are reported, and still exits
  // with 1.
  EXPECT_EQ(again.exitCode, 1);
  // Gold goes to -1 and then -2, Sea from -1 to -2; the two refused lines print no result.
  EXPECT_EQ(Lines(again.out, "unlocked"), (std::vector<std::string>{"unlocked: none", "unlocked: none"})) << again.out;
  EXPECT_EQ(Lines(again.err, "error "), (std::vector<std::string>{"error 0x1: item N lockrefs add|release UID",
                                                                  "error 0x1: item N unlockunused UID..."}))
      << again.err;
}

}  // namespace
