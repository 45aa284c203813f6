// "vellora session" color lines as a real process: swatches, tints, mixed inks, inks
// and UI colors of a document, undo and redo, saved and opened again, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using quiretest::RunVelloraSession;

// The lines that name one of the names: a document starts with the application's
// swatches and process inks, which these tests leave aside.
std::vector<std::string> Naming(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    for (const std::string& name : names)
      if (line.find(": " + name + "  ") != std::string::npos) {
        kept.push_back(line);
        break;
      }
  return kept;
}

TEST(VelloraColorLines, SwatchesInksAndUIColorsOfADocumentSurviveSavingAndUndo) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Colors.vldb").string();
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Teal rgb 0 128 128\n"
                                        "swatch 1 new Amber cmyk 0 25 100 0\n"
                                        "swatch 1 new Blue rgb 0 0 255 spot\n"
                                        "swatch 1 tint Blue 50\n"
                                        "ink 1 add Extra order=0\n"
                                        "swatch 1 new Mix mix Blue 40\n"
                                        "uicolor 1 add 255 0 0\n"
                                        "undo 1\n"
                                        "redo 1\n"
                                        "swatch 1 list\n"
                                        "ink 1 list\n"
                                        "uicolor 1 list\n"
                                        "swatch 1 overprint off\n"
                                        "saveas 1 " + file + "\n"
                                        "close 1\n"
                                        "open " + file + "\n"
                                        "swatch 2 list all\n"
                                        "ink 2 list sorted=0\n"
                                        "swatch 2 overprint\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // What the lists print, after what each line made printed.
  const std::string listed = run.out.substr(std::min(run.out.size(), run.out.find("redone: ")));
  const std::vector<std::string> shown =
      Naming(Lines(listed, "swatch "), {"None", "Teal", "Amber", "Blue", "Mix"});
  ASSERT_EQ(shown.size(), 12u) << run.out;
  // Display order: as added; list order: by name, tints beside their base.
  for (const auto& [line, text] : std::vector<std::pair<size_t, std::string>>{
           {0, ": None  type: none"}, {1, ": Teal  type: 0  model: process  value: rgb 0 128 128"},
           {2, ": Amber  type: 0  model: process  value: cmyk 0 25 100 0"}, {3, ": Blue  type: 0  model: spot"},
           {4, ": Blue  type: 0  model: spot  value: tint 50 of Blue  tint: 50  base: 0x"}, {5, ": Mix  type: 0  model: mixed"},
           {6, ": Amber"}, {7, ": Blue  type: 0  model: spot  value: rgb"}, {8, ": Blue  type: 0  model: spot  value: tint 50 of Blue"},
           {9, ": Mix"}, {10, ": None"}, {11, ": Teal"}})
    EXPECT_NE(shown[line].find(text), std::string::npos) << shown[line];
  const std::vector<std::string> inks = Naming(Lines(listed, "ink "), {"Blue", "Extra"});
  ASSERT_EQ(inks.size(), 4u) << run.out;
  EXPECT_NE(inks[0].find(": Blue  order: 5  refs: 2"), std::string::npos) << inks[0];
  EXPECT_NE(inks[1].find(": Extra  order: 0  refs: 1"), std::string::npos) << inks[1];
  EXPECT_NE(inks[2].find(": Extra  order: 0"), std::string::npos) << "sorted by order: " << inks[2];
  // The document's own UI colors come first, the added one last.
  const std::vector<std::string> uiColors = Lines(run.out, "uicolor ");
  ASSERT_GT(uiColors.size(), 1u) << run.out;
  EXPECT_EQ(uiColors.back(), "uicolor " + std::to_string(uiColors.size()) + ": rgb 255 0 0") << run.out;
  EXPECT_NE(run.out.find("undone: Add UI color\nredone: Add UI color\n"), std::string::npos) << run.out;
  EXPECT_EQ(Lines(run.out, "overprint black: off").size(), 2u) << "set, then read back: " << run.out;
  // A tint names its base without owning it: the file has no damage to report.
  const Outcome check = quiretest::RunVellora({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                               (folder.Path() / "profile").string(), "check", file});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST(VelloraColorLines, RefusalsSayWhyAndChangeNothing) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunVelloraSession(folder,
                                        "new\n"
                                        "swatch 1 new Blue rgb 0 0 255 spot\n"
                                        "swatch 1 tint Blue 50\n"
                                        "swatch 1 delete None\n"
                                        "swatch 1 new Bad cmyk 1 2\n"
                                        "swatch 1 new Bad mix Nothing 10\n"
                                        "ink 1 add Lone\n"
                                        "ink 1 delete Lone\n"
                                        "swatch 1 list all\n"
                                        "ink 1 list\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err, "error 0x").size(), 3u) << run.err;
  EXPECT_NE(run.err.find("no ink named Nothing"), std::string::npos) << run.err;
  // Each printed when made, then both still listed.
  EXPECT_EQ(Naming(Lines(run.out, "swatch "), {"Blue"}).size(), 4u) << "the refused delete changed nothing: "
                                                                           << run.out;
  const std::vector<std::string> inks = Naming(Lines(run.out, "ink "), {"Blue", "Lone"});
  ASSERT_EQ(inks.size(), 2u) << run.out;
  EXPECT_NE(inks[0].find(": Lone"), std::string::npos) << "printed when added: " << inks[0];
  EXPECT_NE(inks[1].find(": Blue"), std::string::npos) << "the only one left: " << inks[1];
}

}  // namespace

// The application's lists are objects of the session database: changed through commands
// with undo, and found again by the next session.
TEST(VelloraColorLines, TheApplicationsSwatchesAreKeptByTheSession) {
  const quiretest::ScratchFolder folder;
  const Outcome first = RunVelloraSession(folder,
                                          "swatch app new Foo rgb 10 20 30\n"
                                          "swatch app new Bar cmyk 0 0 0 50\n"
                                          "undo app\n"
                                          "swatch app list\n");
  EXPECT_EQ(first.exitCode, 0) << first.err;
  // The list after the undo, not the lines that made the two.
  const std::vector<std::string> kept =
      Lines(first.out.substr(std::min(first.out.size(), first.out.find("undone: "))), "swatch ");
  ASSERT_EQ(Naming(kept, {"Foo", "Bar"}).size(), 1u) << first.out;
  EXPECT_NE(kept.back().find(": Foo "), std::string::npos) << "after the defaults: " << first.out;

  const Outcome second = RunVelloraSession(folder, "swatch app list\nundo app\n");
  EXPECT_EQ(Lines(second.out, "swatch "), kept) << second.out << second.err;
  EXPECT_NE(second.err.find("nothing to undo in the session"), std::string::npos) << second.err;
}
