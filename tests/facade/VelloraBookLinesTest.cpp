// "vellora session" book lines as a real process: a style source's swatches brought into
// other documents, undone as one step, kept through a save; what the line refuses.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using velloratest::Lines;

TEST(VelloraBookLines, SyncBringsTheStyleSourcesSwatchesIntoEachTargetAsOneUndoStep) {
  quiretest::ScratchFolder folder;
  const std::string source = (folder.Path() / "source.vldoc").string();
  const std::string target = (folder.Path() / "target.vldoc").string();
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nnew\nnew\nswatch 1 new Gold cmyk 0 20 90 0 spot\nswatch 1 tint Gold 40\nsaveas 1 " + source +
          "\nswatch 2 new Gold cmyk 0 0 50 0\nbook 1 sync 2 3\nswatch 2 show Gold\nswatch 3 show Gold\n"
          "undo 3\nswatch 3 show Gold\nsaveas 2 " + target + "\nclose 2\nopen " + target + "\nswatch 4 show Gold\n",
      "2");
  // Only the show of the undone Gold fails.
  EXPECT_EQ(Lines(run.err, "error "), (std::vector<std::string>{"error 0x1: no swatch named Gold"})) << run.err;
  EXPECT_EQ(Lines(run.out, "synced: "), (std::vector<std::string>{"synced: 2  swatches: 15  inks: 5",
                                                                  "synced: 3  swatches: 15  inks: 5"}))
      << run.out;
  // Document 2's own process Gold takes the source's spot color and keeps its UID; document
  // 3 gets a copy, which its undo takes away; document 2 keeps it through a save.
  std::vector<std::string> shown;
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find("  ") == std::string::npos) shown.push_back(line);
  EXPECT_EQ(shown, (std::vector<std::string>{"swatch 0x3f: Gold", "swatch 0x40: Gold", "swatch 0x3f: Gold"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "color model: "), (std::vector<std::string>(3, "color model: 1")));
  EXPECT_EQ(Lines(run.out, "color space: "),
            (std::vector<std::string>(3, "color space: 6  values: 0 0.2 0.9 0")));
  EXPECT_EQ(Lines(run.out, "undone: "), (std::vector<std::string>{"undone: Synchronize Book"}));
}

TEST(VelloraBookLines, RefusesASourceWithoutAFileAndATargetThatIsTheSource) {
  quiretest::ScratchFolder folder;
  const std::string source = (folder.Path() / "source.vldoc").string();
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder, "new\nnew\nbook 1 sync 2\nsaveas 1 " + source + "\nbook 1 sync 1\nbook 1 sync 9\nbook 1 merge 2\n", "2");
  EXPECT_EQ(Lines(run.err, "error 0x1: "),
            (std::vector<std::string>{
                "error 0x1: document 1 has no file: a book finds its style source by the file, save it first",
                "error 0x1: document 1 is the style source", "error 0x1: no open document 9",
                "error 0x1: book N sync M..."}))
      << run.err;
  EXPECT_TRUE(Lines(run.out, "synced: ").empty()) << run.out;
}

}  // namespace
