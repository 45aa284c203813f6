// "vellora session" lines of the private swatch commands, as a real process: swatches
// loaded from another document (one undo step, saved and opened again), inks of a color
// and a mixed-ink group replaced, spot colors made process, the swatch-library folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using Texts = std::vector<std::string>;

// Starts a vellora session with the plug-in folder, a profile inside the test's scratch folder and
// a list of answers, then passes it the lines as input. The tests read the result from the printed
// lines: Lines picks them out by their text, and names are cut from between the first colon and
// the type field. Documents are numbered in the order they are made or opened, and a number is not
// used again after a close. A refused line turns the exit code to 1 without ending the session, so
// several refusals can be checked at the end of one run.
Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines,
                   const std::string& answers = "2,2,2") {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", answers, "session"},
                                        lines);
}

// The names of the swatch lines printed after the nth "record clear" (from 1), up to the next.
Texts NamesListedAfter(const std::string& out, int nth) {
  Texts names;
  // This is the line "record clear" prints. The tests use it as a divider between a list and the
  // swatch lines printed before it.
  const std::string marker = "recorded events: 0\n";
  size_t from = 0;
  for (int i = 0; i < nth && from != std::string::npos; ++i) {
    // Moving past each marker found makes the next search find the following one. With fewer than
    // nth markers, from ends as npos.
    from = out.find(marker, from);
    if (from != std::string::npos) from += marker.size();
  }
  // Too few markers give an empty result; substr with npos as its start would throw.
  if (from == std::string::npos) return names;
  const size_t to = out.find(marker, from);
  // After the last marker to is npos, which as a length means the rest of the output. Otherwise
  // the length is the distance to the next marker.
  for (const std::string& line : Lines(out.substr(from, to == std::string::npos ? to : to - from), "swatch 0x")) {
    // The name starts after the first ": " and ends before the two spaces ahead of "type:", so a
    // name with single spaces, such as Sky 2, comes out whole.
    const size_t start = line.find(": ") + 2;
    names.push_back(line.substr(start, line.find("  type:") - start));
  }
  return names;
}

// Each copy's name is free of the copies listed before it in the same load, and of
// nothing a load taken back left behind.
TEST(VelloraPrivateSwatchLines, LoadNamesEachCopyAgainstTheCopiesListedBeforeIt) {
  const quiretest::ScratchFolder folder;
  const std::string source = (folder.Path() / "source.vldb").string();
  // Document 2 has a Sky of other values, so the three swatches loaded all need free names.
  // Checked only against document 2's own names, both Sky and Sky 2 could become Sky 2. The same
  // load is repeated after an undo, where a name still held from the first load would push the
  // copies on to Sky 5 or further.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "new\n"
                                 "swatch 1 new Sky rgb 0 128 255\n"
                                 "swatch 1 new \"Sky 2\" rgb 0 100 255\n"
                                 "swatch 1 new \"Sky 3\" rgb 0 80 255\n"
                                 "saveas 1 " + source + "\n"
                                 "swatch 2 new Sky rgb 255 0 0\n"
                                 "swatch 2 load from 1 silent\n"
                                 "record clear\n"
                                 "swatch 2 list\n"
                                 "undo 2\n"
                                 "swatch 2 load from 1 silent\n"
                                 "record clear\n"
                                 "swatch 2 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Keeps the names that begin with Sky, which leaves out the other swatches of the document, and
  // sorts them because the order of the list is not what is tested.
  auto skies = [](const Texts& names) {
    Texts found;
    for (const std::string& name : names)
      if (name.rfind("Sky", 0) == 0) found.push_back(name);
    std::sort(found.begin(), found.end());
    return found;
  };
  const Texts expected{"Sky", "Sky 2", "Sky 3", "Sky 4"};
  // The text after the first marker also holds the output of the undo and the second load. If
  // either began to print swatch lines for the copies, names would turn up twice here.
  EXPECT_EQ(skies(NamesListedAfter(run.out, 1)), expected) << run.out;
  EXPECT_EQ(skies(NamesListedAfter(run.out, 2)), expected) << run.out;
}

TEST(VelloraPrivateSwatchLines, LoadBringsSwatchesAndTintsAsOneStepThatIsSaved) {
  const quiretest::ScratchFolder folder;
  const std::string source = (folder.Path() / "source.vldb").string();
  const std::string path = (folder.Path() / "loaded.vldb").string();
  // The session opens the saved file as document 3. Its last two lines are meant to fail: a
  // document loading from itself, and a load without the word "from". This session loads once
  // without "silent", and it passes answers of its own that begin with 1.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "new\n"
                                 "swatch 1 new Sky rgb 0 128 255\n"
                                 "swatch 1 new Gold cmyk 0 20 90 0 spot\n"
                                 "swatch 1 tint Gold 40\n"
                                 "saveas 1 " + source + "\n"
                                 "swatch 2 new Gold cmyk 0 50 90 0 spot\n"
                                 "swatch 2 new Sky rgb 255 0 0\n"
                                 "swatch 2 load from 1\n"
                                 "undo 2\n"
                                 "swatch 2 load from 1 silent\n"
                                 "saveas 2 " + path + "\n"
                                 "close 2\n"
                                 "open " + path + "\n"
                                 "swatch 3 list\n"
                                 "swatch 3 load from 3\n"
                                 "swatch 3 load 1\n",
                                 "1,2,2");
  // The code is 1 because of the two refused lines at the end; the errors themselves are counted
  // below.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // One undo has to take back the tint and the copy together. A Sky 2 left behind would make the
  // second load choose another name, and the list below would differ.
  EXPECT_EQ(Lines(run.out, "undone: Load Swatches").size(), 1u) << run.out;
  // The same-name warning once for the first load, never for the silent one.
  EXPECT_EQ(Lines(run.err, "alert: Some swatches being loaded have the same names").size(), 1u) << run.err;
  Texts reopened;
  // Picks the tint by its value and the copy by its name. The two spaces after Sky 2 end the name,
  // so a longer one that starts the same way does not match.
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find("value: tint 40 of Gold") != std::string::npos || line.find(": Sky 2  ") != std::string::npos)
      reopened.push_back(line.substr(line.find(": ") + 2, line.find("  type:") - line.find(": ") - 2));
  // Gold keeps the spot color of its name there, its tint made on it; Sky meets a Sky of
  // other values and comes as a copy of another name. Document 1's tint, then the
  // reopened document's tint and copy.
  EXPECT_EQ(reopened, (Texts{"Gold", "Sky 2", "Gold"})) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x16332: a document's swatches are loaded from another document").size(), 1u)
      << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: usage: swatch N load from M|FILE [silent]").size(), 1u) << run.err;
}

TEST(VelloraPrivateSwatchLines, InksOfColorsAndGroupsAreReplacedOrRemoved) {
  const quiretest::ScratchFolder folder;
  // Blend and Pair start with the same inks, but Pair is hidden before any ink is replaced. The
  // toprocess line names all three spot colors, so both mixes lose their inks. "list all" comes
  // before the undo, because it has to show the state that the undo takes back.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Gold cmyk 0 20 90 0 spot\n"
                                 "swatch 1 new Silver cmyk 0 0 0 40 spot\n"
                                 "swatch 1 new Teal cmyk 100 0 30 0 spot\n"
                                 "mixedink 1 new Trio Gold 10 10 1 Silver 20 10 1 Teal 30 0 0\n"
                                 "swatch 1 new Blend mix Gold 50 Silver 40\n"
                                 "swatch 1 new Pair mix Gold 50 Silver 40\n"
                                 "swatch 1 change Pair visible=0\n"
                                 "swatch 1 replaceinks Blend Silver=Teal\n"
                                 "mixedink 1 replaceinks Trio Gold=none\n"
                                 "swatch 1 toprocess Gold Silver Teal\n"
                                 "swatch 1 list all\n"
                                 "undo 1\n"
                                 "swatch 1 replaceinks Blend Gold\n"
                                 "swatch 1 replaceinks Trio Gold=none\n"
                                 "swatch app libraries\n"
                                 "swatch app libraries ../Elsewhere\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "swatch 0x").size() > 0, true);
  // Blend had Gold and Silver; Silver=Teal changes the second and keeps the first.
  EXPECT_EQ(Lines(run.out, "  inks: Gold, Teal").size(), 1u) << run.out;
  // Gold is cmyk 0 20 90 0, so removing it from the group leaves its two nonzero plates, magenta
  // and yellow. They stand where Gold stood, ahead of Silver and Teal.
  EXPECT_EQ(Lines(run.out, "  inks: Process Magenta, Process Yellow, Silver, Teal").size(), 1u) << run.out;
  // The hidden mixed ink gave up both inks with them, as the shown one did.
  Texts pair;
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find(": Pair  ") != std::string::npos) pair.push_back(line);
  // back() on an empty vector is undefined, so the test has to stop here if Pair was not printed.
  ASSERT_FALSE(pair.empty()) << run.out;
  // The last line for Pair comes from "list all", after toprocess. Earlier ones show it while it
  // still had its inks.
  EXPECT_NE(pair.back().find("model: process"), std::string::npos) << pair.back();
  EXPECT_NE(pair.back().find("flags: hidden"), std::string::npos) << pair.back();
  // The single undo takes back toprocess, the last change before it; listing adds no step.
  EXPECT_EQ(Lines(run.out, "undone: Swatch Options").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: a replacement is INK=SWATCH or INK=none: Gold").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: Trio is a mixed-ink group: use mixedink N replaceinks").size(), 1u) << run.err;
  const Texts libraries = Lines(run.out, "libraries: ");
  // Both libraries lines print the folder, even the one that asks for "../Elsewhere", so two are
  // needed before indexing.
  ASSERT_EQ(libraries.size(), 2u) << run.out;
  EXPECT_NE(libraries[0].find("/Swatch Libraries missing"), std::string::npos) << libraries[0];
  EXPECT_EQ(libraries[1], libraries[0]) << "a name that leaves the folder is refused";
}

// With Process Cyan deleted the list's head moves: the plates a removed ink's color takes
// are found by their inks' names, not by place.
TEST(VelloraPrivateSwatchLines, ARemovedInksPlatesAreFoundWhereverTheProcessInksStand) {
  const quiretest::ScratchFolder folder;
  // The four deleted swatches have cyan in their values and go first, so that Process Cyan can be
  // deleted after them. Gold has no cyan, so removing it from Blend needs only the magenta and
  // yellow plates that are still there.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 delete \"C=100 M=0 Y=0 K=0\" \"C=15 M=100 Y=100 K=0\" "
                                 "\"C=75 M=5 Y=100 K=0\" \"C=100 M=90 Y=10 K=0\"\n"
                                 "ink 1 delete \"Process Cyan\"\n"
                                 "ink 1 list\n"
                                 "swatch 1 new Gold cmyk 0 20 90 0 spot\n"
                                 "swatch 1 new Silver cmyk 50 0 0 20 spot\n"
                                 "swatch 1 new Blend mix Gold 50 Silver 30 \"Process Black\" 20\n"
                                 "swatch 1 replaceinks Blend Gold=none\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const Texts inkLines = Lines(run.out, "ink 0x");
  ASSERT_FALSE(inkLines.empty()) << run.out;
  // Confirms the setup: magenta now stands at place 0, where a lookup by place would expect cyan.
  EXPECT_NE(inkLines.front().find(": Process Magenta  order: 0"), std::string::npos) << inkLines.front();
  EXPECT_EQ(Lines(run.out, "  inks: Process Magenta, Process Yellow, Silver, Process Black").size(), 1u) << run.out;
  Texts blend;
  for (const std::string& line : Lines(run.out, "swatch 0x"))
    if (line.find(": Blend  ") != std::string::npos) blend.push_back(line);
  // One line from making Blend and one from replaceinks; the second holds the new values.
  ASSERT_EQ(blend.size(), 2u) << run.out;
  // Gold was at 50 in the mix. Its 20 magenta becomes 50% of 20 = 10 and its 90 yellow 50% of 90 =
  // 45, while Silver 30 and Process Black 20 keep their amounts.
  EXPECT_NE(blend.back().find("value: mix \"Process Magenta\" 10 \"Process Yellow\" 45 Silver 30 \"Process Black\" 20"),
            std::string::npos)
      << blend.back();
}

}  // namespace
