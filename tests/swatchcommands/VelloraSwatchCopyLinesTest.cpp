// "vellora session" lines that duplicate and move swatches, as a real process: copies in
// the document and into another one with their options, moves in the display order,
// undo, and a document saved and opened again.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using Texts = std::vector<std::string>;

// Runs duplicate and move lines in a vellora session and compares the names it prints, in order,
// with the expected ones. Making a swatch prints the same kind of "swatch 0x" line as listing it,
// so the tests count the lines from the making first and then those of each list. Copies are
// reported on "copy:" lines instead. Each session ends with a line that is refused, which is why
// both tests expect exit code 1.
Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2,2,2");
}

// The names of "swatch N list" lines, in order.
Texts Names(const std::string& out) {
  Texts names;
  for (const std::string& line : Lines(out, "swatch 0x")) {
    // Cuts out what lies between the first ": " and the two spaces before "type:".
    const size_t start = line.find(": ") + 2;
    names.push_back(line.substr(start, line.find("  type:") - start));
  }
  return names;
}

TEST(VelloraSwatchCopyLines, CopiesGetNamesOfTheirOwnInTheirDocumentOrAnother) {
  const quiretest::ScratchFolder folder;
  // Sky given twice asks for two copies. The first takes Sky_c, so the second becomes Sky_c 2. The
  // three duplicate lines that succeed make 3 + 1 + 2 = 6 copies.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "new\n"
                                 "swatch 1 new Sky rgb 0 128 255\n"
                                 "swatch 1 new Red cmyk 0 100 100 0 spot\n"
                                 "swatch 1 duplicate Sky Sky Red suffix=_c\n"
                                 "swatch 1 duplicate Sky unnamed unlock\n"
                                 "swatch 1 duplicate Sky Red to 2 process\n"
                                 "swatch 2 list\n"
                                 "swatch 1 duplicate Nothing\n"
                                 "swatch 1 duplicate to 2\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const Texts copies = Lines(run.out, "copy: ");
  // The iterator ranges and indexes below need all six lines.
  ASSERT_EQ(copies.size(), 6u) << run.out;
  EXPECT_EQ(Texts(copies.begin(), copies.begin() + 3),
            (Texts{"copy: Sky -> Sky_c", "copy: Sky -> Sky_c 2", "copy: Red -> Red_c"}));
  // An unnamed copy is reported with its id, which is not fixed, so only the start of the line is
  // compared.
  EXPECT_EQ(copies[3].rfind("copy: Sky -> (unnamed) 0x", 0), 0u) << copies[3];
  // Free names in the other document are kept; the spot color comes across as process.
  EXPECT_EQ(Texts(copies.begin() + 4, copies.end()), (Texts{"copy: Sky -> Sky", "copy: Red -> Red"}));
  // The two made in 1, then document 2's list.
  Texts other;
  // The two spaces after the name keep Sky_c and Red_c out.
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find(": Sky  ") != std::string::npos || line.find(": Red  ") != std::string::npos) other.push_back(line);
  ASSERT_EQ(other.size(), 4u) << run.out;
  // The last of the four is Red in document 2. The copy line gave "process", and the original in
  // document 1 is a spot color.
  EXPECT_NE(other[3].find("model: process"), std::string::npos) << other[3];
  EXPECT_EQ(Lines(run.err, "error 0x1: no swatch named Nothing").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: swatch N duplicate NAME...").size(), 1u) << run.err;
}

TEST(VelloraSwatchCopyLines, MovesChangeTheDisplayOrderUndoAndAreSaved) {
  const quiretest::ScratchFolder folder;
  const std::string path = (folder.Path() / "moved.vldb").string();
  // From S1 S2 S3, moving S1 before S3 gives S2 S1 S3. Moving S2 without "before" puts it last: S1
  // S3 S2. The undo takes back only the second move, and that order is the one saved.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new S1 rgb 0 0 10\n"
                                 "swatch 1 new S2 rgb 0 0 20\n"
                                 "swatch 1 new S3 rgb 0 0 30\n"
                                 "swatch 1 move S1 before=S3\n"
                                 "swatch 1 move S2\n"
                                 "swatch 1 list\n"
                                 "undo 1\n"
                                 "swatch 1 list\n"
                                 "saveas 1 " + path + "\n"
                                 "close 1\n"
                                 "open " + path + "\n"
                                 "swatch 2 list\n"
                                 "swatch 2 move S1 before=Nothing\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  Texts names = Names(run.out);
  // Keeps the two-letter names that start with S, dropping the document's other swatches.
  std::erase_if(names, [](const std::string& name) { return name.size() != 2 || name[0] != 'S'; });
  // Three lines from making the swatches and three from each of the three lists.
  ASSERT_EQ(names.size(), 12u) << run.out;
  EXPECT_EQ(Texts(names.begin(), names.begin() + 3), (Texts{"S1", "S2", "S3"})) << "as made";
  // With the lines from the making gone, each list starts at a multiple of three.
  names.erase(names.begin(), names.begin() + 3);
  EXPECT_EQ(Texts(names.begin(), names.begin() + 3), (Texts{"S1", "S3", "S2"}));
  EXPECT_EQ(Texts(names.begin() + 3, names.begin() + 6), (Texts{"S2", "S1", "S3"})) << "undone";
  EXPECT_EQ(Texts(names.begin() + 6, names.end()), (Texts{"S2", "S1", "S3"})) << "reopened";
  // A "before" that names no swatch is refused by that name, although S1 itself exists.
  EXPECT_EQ(Lines(run.err, "error 0x1: no swatch named Nothing").size(), 1u) << run.err;
}

}  // namespace
