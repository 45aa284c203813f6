// "vellora session" lines that make swatches through the swatch utilities, as a real
// process with the test color book: swatch N new and tint, swatch N forink (a katakana
// ink name among them) and swatch N book, undone and saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

// The lines that start with prefix and hold part.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& line : velloratest::Lines(text, prefix))
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  const std::filesystem::path data = std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data";
  return quiretest::RunVelloraSession(folder, lines, "2", {{"XDG_DATA_HOME", data.string()}});
}

TEST(VelloraSwatchCreateLines, InkNamesFindOrMakeLockedSwatches) {
  const quiretest::ScratchFolder folder;
  const std::string saved = (folder.Path() / "inks.vldoc").string();
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Cyan cmyk 100 0 0 0\n"
                                 "swatch 1 forink \xe3\x82\xb7\xe3\x82\xa2\xe3\x83\xb3\n"  // シアン
                                 "swatch 1 forink ?\n"
                                 "swatch 1 forink \"Process Cyan\"\n"
                                 "swatch 1 forink Gold cmyk 0 20 100 0\n"
                                 "swatch 1 forink \"QT Slate Gray 400 C\"\n"
                                 "swatch 1 forink Gold\n"
                                 "undo 1\n"
                                 "swatch 1 list\n"
                                 "saveas 1 " + saved + "\n"
                                 "close 1\n"
                                 "open " + saved + "\n"
                                 "swatch 2 list\n"
                                 "swatch app forink \"App Ink\"\n"
                                 "undo app\n"
                                 "swatch 2 forink\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "found: "),
            (std::vector<std::string>{"found: 1", "found: -1", "found: -1", "found: -1", "found: -1", "found: 1",
                                      "found: -1"}))
      << run.out;
  const std::vector<std::string> made = Lines(run.out, "swatch 0x");
  auto named = [&](const std::string& text) {
    size_t n = 0;
    for (const std::string& line : made) n += line.find(text) != std::string::npos;
    return n;
  };
  // The katakana name found Cyan and locked it; "?" is an ink of its own; Process Cyan is Cyan.
  EXPECT_EQ(named(": Cyan  locked: yes"), 2u) << run.out;
  EXPECT_EQ(named(": ?  locked: yes"), 1u) << run.out;
  EXPECT_EQ(named(": Gold  locked: yes"), 2u) << "made, then found: " << run.out;
  EXPECT_EQ(named(": QT Slate Gray 400 C  locked: yes"), 1u) << run.out;
  EXPECT_EQ(named(": App Ink  locked: yes"), 1u) << run.out;
  // The lists before and after the save hold the same swatches: no "can delete" flag on the
  // locked ones, and the undone lock of Gold's second request changed nothing.
  const std::vector<std::string> gold = Lines(run.out, "swatch 0x", "Gold  type: 0  model: spot  value: cmyk 0 20 100 0");
  ASSERT_EQ(gold.size(), 2u) << run.out;
  for (const std::string& line : gold) EXPECT_NE(line.find("flags: visible edit"), std::string::npos) << line;
  for (const std::string& line : gold) EXPECT_EQ(line.find(" delete"), std::string::npos) << line;
  EXPECT_EQ(Lines(run.out, "undone: New Swatch").size(), 2u) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: swatch N forink INKNAME").size(), 1u) << run.err;
}

TEST(VelloraSwatchCreateLines, BookEntriesTintsAndNewColors) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Sky cmyk 20 40 60 80\n"
                                 "swatch 1 new Hidden rgb 0 0 255 hidden\n"
                                 "swatch 1 new Sky lab 50 0 0\n"
                                 "swatch 1 tint Sky 40\n"
                                 "swatch 1 tint Sky 40\n"
                                 "swatch 1 tint Sky 100\n"
                                 "swatch 1 book \"Quire Test Colors\" 3 name=Meadow lock\n"
                                 "swatch 1 book \"Quire Test Colors\" 2\n"
                                 "swatch 1 list all\n"
                                 "undo 1\n"
                                 "swatch 1 book Nope 1\n"
                                 "swatch 1 book \"Quire Test Colors\" 99\n"
                                 "swatch 1 book \"Quire Test Colors\" x\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "swatch 0x", ": Meadow  locked: yes").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "swatch 0x", ": QT Ember Red 205 C  locked: no").size(), 1u) << run.out;
  // The document's color-book mode takes the LAB values of both book colors.
  EXPECT_EQ(Lines(run.out, "swatch 0x", "Meadow  type: 0  model: spot  value: lab 60 -50 40").size(), 1u) << run.out;
  // A 40 % tint made, then listed; the second 40 is taken, and so is 100 (the color
  // itself): each makes the highest free tint, 99 and then 98. Each line prints what it
  // made as the list does.
  for (const char* tint : {"40", "99", "98"}) {
    const std::string value = std::string("Sky  type: 0  model: process  value: tint ") + tint + " of Sky  tint: " + tint;
    const std::vector<std::string> tints = Lines(run.out, "swatch 0x", value);
    ASSERT_EQ(tints.size(), 2u) << tint << ": " << run.out;
    EXPECT_EQ(tints[0], tints[1]) << run.out;
  }
  EXPECT_EQ(Lines(run.out, "swatch 0x", "Sky  type: 0  model: process  value: cmyk 20 40 60 80").size(), 2u)
      << "made, listed: " << run.out;
  EXPECT_EQ(Lines(run.out, "swatch 0x", "Hidden  type: 0  model: process  value: rgb 0 0 255  tint: none  base: "
                                        "none  flags: hidden")
                .size(),
            2u)
      << run.out;
  EXPECT_EQ(Lines(run.out, "swatch 0x", "Sky copy  type: 0  model: process  value: lab 50 0 0").size(), 2u)
      << "a taken name is made unique: " << run.out;
  EXPECT_EQ(Lines(run.out, "undone: New Swatch").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: no color book named Nope").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: Quire Test Colors has entries 0 to ", ", not 99").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: swatch N book BOOK ENTRY [name=NAME] [lock]").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error ").size(), 3u) << run.err;
}

}  // namespace
