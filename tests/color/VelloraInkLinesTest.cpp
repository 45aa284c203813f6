// "vellora session" ink lines as a real process: deleting an ink a swatch prints with is
// refused, an alias that leads back to its ink is refused, and inks an alias released
// leave the saved file, which check then calls sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using Names = std::vector<std::string>;
using quiretest::RunCheck;
using quiretest::RunVelloraSession;

// The ink lines without their UIDs, and without the process inks every new document has.
Names Inks(const std::string& out) {
  Names inks;
  for (const std::string& line : Lines(out, "ink 0x"))
    if (line.find("process: yes") == std::string::npos) inks.push_back(line.substr(line.find(": ") + 2));
  return inks;
}

TEST(VelloraInkLines, AnInkASwatchPrintsWithIsNotDeletedAndTheRefusalNamesTheSwatches) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Inks.vldb").string();
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                        "swatch 1 tint Gold 40\n"
                                        "swatch 1 new Mix mix Gold 50\n"
                                        "ink 1 add Lone\n"
                                        "ink 1 delete Lone Gold\n"
                                        "ink 1 list\n"
                                        "swatch 1 delete Mix\n"
                                        "ink 1 delete Gold\n"
                                        "ink 1 delete Lone\n"
                                        "ink 1 list\n"
                                        "saveas 1 " + file + "\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The tint prints with its base's ink and is named through it.
  EXPECT_EQ(Lines(run.err, "error "),
            (Names{"error 0x1: ink Gold is used by the swatches Gold, Mix: deleting those deletes their inks",
                   "error 0x1: ink Gold is used by the swatches Gold: deleting those deletes their inks"}))
      << run.err;
  // Lone as added, then the two lists.
  EXPECT_EQ(Inks(run.out), (Names{"Lone  order: 5  refs: 1  process: no  alias: none",
                                  "Gold  order: 4  refs: 2  process: no  alias: none",
                                  "Lone  order: 5  refs: 1  process: no  alias: none",
                                  "Gold  order: 4  refs: 1  process: no  alias: none"}))
      << "nothing of a refused line was deleted: " << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "sound").size(), 1u) << check.out;
}

TEST(VelloraInkLines, AliasesThatLeadBackAreRefusedAndReleasedInksLeaveTheFile) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Aliases.vldb").string();
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "ink 1 add B\n"
                                        "ink 1 add X\n"
                                        "ink 1 add A\n"
                                        "ink 1 add C\n"
                                        "ink 1 alias A B\n"
                                        "ink 1 alias C C\n"
                                        "ink 1 alias B A\n"
                                        "ink 1 alias C A\n"
                                        "ink 1 alias B C\n"
                                        "ink 1 delete B\n"
                                        "ink 1 delete C\n"
                                        "ink 1 delete A\n"
                                        "ink 1 list\n"
                                        "undo 1\n"
                                        "redo 1\n"
                                        "saveas 1 " + file + "\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.err, "error "),
            (Names{"error 0x1: ink C cannot be its own alias",
                   "error 0x1: ink B cannot take A as its alias: the aliases of A lead back to B",
                   "error 0x1: ink B cannot take C as its alias: the aliases of C lead back to B"}))
      << run.err;
  // The four as added; then B went with A, which held its last reference, and the orders
  // close up behind the process inks.
  EXPECT_EQ(Inks(run.out), (Names{"B  order: 4  refs: 1  process: no  alias: none",
                                  "X  order: 5  refs: 1  process: no  alias: none",
                                  "A  order: 6  refs: 1  process: no  alias: none",
                                  "C  order: 7  refs: 1  process: no  alias: none",
                                  "X  order: 4  refs: 1  process: no  alias: none"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: ").size(), 1u) << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "unowned").size(), 0u) << check.out;
}

// The ink lines take an ink's UID as printed; a quoted word is a name, and a UID of no ink
// of the list names nothing.
TEST(VelloraInkLines, InksAreNamedByTheirUIDs) {
  const quiretest::ScratchFolder folder;
  const std::string made = "new\nnew\nink 1 add X\nink 1 add Y\n";
  const Names added = Lines(RunVelloraSession(quiretest::ScratchFolder(), made).out, "ink 0x");
  ASSERT_EQ(added.size(), 2u);
  const std::string x = added[0].substr(4, added[0].find(':') - 4), y = added[1].substr(4, added[1].find(':') - 4);
  struct Row {
    std::string line;
    Names printed;  // on the standard output, or the refusal
  };
  const std::vector<Row> rows = {
      {"ink 1 alias " + x + " " + y + "\nink 1 list sorted=2",
       {"ink " + x + ": X  order: 4  refs: 1  process: no  alias: Y",
        "ink " + y + ": Y  order: 5  refs: 2  process: no  alias: none"}},
      {"ink 1 ref " + y + " to 2", {"ref: " + y + " -> Y"}},
      {"ink 1 delete \"" + x + "\"", {"error 0x1: no ink named " + x}},
      {"ink 1 alias " + x + " \"none\"", {"error 0x1: no ink named none"}},
      {"ink 1 delete " + x + "\nink 1 list sorted=2", {"ink " + y + ": Y  order: 4  refs: 1  process: no  alias: none"}},
      {"ink 1 delete 0x1", {"error 0x1: no ink named 0x1"}},
      {"swatch 1 ref 0x1 to 2", {"error 0x1: no swatch named 0x1"}},
  };
  std::string lines = made;
  Names out, errors;
  for (const Row& row : rows) {
    lines += row.line + "\n";
    for (const std::string& line : row.printed) (line.rfind("error ", 0) == 0 ? errors : out).push_back(line);
  }
  const Outcome run = RunVelloraSession(folder, lines);
  EXPECT_EQ(run.exitCode, 1);
  Names printed;
  for (const std::string& line : Lines(run.out, ""))
    if (line.rfind("ink 0x", 0) == 0 || line.rfind("ref: ", 0) == 0) printed.push_back(line);
  ASSERT_GE(printed.size(), 2u) << run.out;
  printed.erase(printed.begin(), printed.begin() + 2);  // the two as added
  EXPECT_EQ(printed, out) << run.out;
  EXPECT_EQ(Lines(run.err, "error "), errors) << run.err;
}

}  // namespace
