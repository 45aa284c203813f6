// What a new document starts with, through the built vellora: the application's default
// swatches, process inks and UI colors, from a fresh profile and from one a version
// without the workspace set-up made; the scrap document's lists; the swatches a swatch
// refers to and the inks colors use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "color/ISwatchList.h"
#include "documents/VelloraDocuments.h"
#include "support/QuireTestHost.h"
#include "support/RunVellora.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionData.h"

namespace {

using quiretest::Outcome;
using Texts = std::vector<std::string>;
using velloratest::Lines;

// Each run is a separate process, but runs given the same folder share one profile, so what one
// session leaves in the application's lists is there for the next. Tests that need a fresh profile
// must use a new ScratchFolder.
Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2,2,2");
}

// The name of each "swatch UID: NAME  type: ..." or "ink UID: NAME  order: ..." line.
Texts Names(const Texts& lines) {
  Texts names;
  for (const std::string& line : lines) {
    // The name runs from after the first ": " to the next double space, so "ink 0x15: Process Cyan
    // order: 0" gives "Process Cyan". Single spaces within a name are kept.
    const size_t start = line.find(": ") + 2;
    names.push_back(line.substr(start, line.find("  ", start) - start));
  }
  return names;
}

// The order counts, because ExpectDefaults compares the whole list. The first four are also all
// that a reserved document or the scrap gets.
const Texts kDisplayed{"None",
                       "Registration",
                       "Paper",
                       "Black",
                       "C=100 M=0 Y=0 K=0",
                       "C=0 M=100 Y=0 K=0",
                       "C=0 M=0 Y=100 K=0",
                       "C=15 M=100 Y=100 K=0",
                       "C=75 M=5 Y=100 K=0",
                       "C=100 M=90 Y=10 K=0"};
const Texts kProcessInks{"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// The defaults of a new document: every swatch of the application's list, the displayed
// ones in its display order, the process inks counted once, the 37 UI colors.
void ExpectDefaults(const std::string& out, const Texts& alsoDisplayed = {}) {
  // This collects the lines of both "swatch 1 list all" and the later "swatch 1 list", so the full
  // list comes first and the displayed one is the tail.
  const Texts all = Lines(out, "swatch 0x");
  Texts displayed = kDisplayed;
  displayed.insert(displayed.end(), alsoDisplayed.begin(), alsoDisplayed.end());
  // A fresh profile gives 13 + 0 + 10 = 23 lines; with one extra application swatch it is 13 + 1 +
  // 11 = 25, as the extra one is in both lists. The check must come before the iterator arithmetic
  // below, which would run past the beginning on a shorter result. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_EQ(all.size(), 13 + alsoDisplayed.size() + displayed.size()) << out;
  EXPECT_EQ(Names(Texts(all.end() - displayed.size(), all.end())), displayed) << out;
  const Texts everything = Names(Texts(all.begin(), all.end() - displayed.size()));
  // These three are in the full list but not among the displayed names compared above. With the
  // ten displayed defaults they make up the 13.
  for (const char* hidden : {"Cyan", "Magenta", "Yellow"})
    EXPECT_EQ(std::count(everything.begin(), everything.end(), hidden), 1) << hidden << "\n" << out;
  // The names are compared as a whole, so the output passed in may hold just one ink list.
  EXPECT_EQ(Names(Lines(out, "ink 0x")), kProcessInks) << out;
  for (const std::string& ink : Lines(out, "ink 0x")) EXPECT_NE(ink.find("refs: 1  process: yes"), std::string::npos) << ink;
  const Texts colors = Lines(out, "uicolor ");
  ASSERT_EQ(colors.size(), 37u) << out;
  // The printed numbers start at 1 and the vector at 0, so colors[16] is uicolor 17.
  EXPECT_EQ(colors[0], "uicolor 1: rgb 79.05 153 255");
  EXPECT_EQ(colors[16], "uicolor 17: rgb 0 0 135.15");
  EXPECT_EQ(colors[36], "uicolor 37: rgb 255 255 255");
}

// "list all" has to come before "list", since ExpectDefaults takes the displayed swatches from the
// end of the output. The lines name document 1, so "new" must open the session's first document.
const char* kDefaultsLines = "new\nswatch 1 list all\nink 1 list\nuicolor 1 list\nswatch 1 list\n";

TEST(VelloraNewDocumentLines, AFreshProfilesNewDocumentHasTheApplicationsDefaults) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder, kDefaultsLines);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectDefaults(run.out);
  // The next session's documents start alike; the application's inks keep their count.
  const Outcome next = RunSession(folder, std::string(kDefaultsLines) + "ink app list\n");
  ASSERT_EQ(next.exitCode, 0) << next.err;
  const Texts appInks = Lines(next.out, "ink 0x");
  // Four lines come from the document's "ink 1 list" and four from "ink app list" after it. The
  // loop starts at 4 to look at the application's inks alone: making documents must not raise
  // their reference count.
  ASSERT_EQ(appInks.size(), 8u) << next.out;
  for (size_t i = 4; i < 8; ++i) EXPECT_NE(appInks[i].find("refs: 1"), std::string::npos) << appInks[i];
}

// A session database a version without the set-up signal made: its workspace has no mark,
// and its application list what that version's session gave it.
TEST(VelloraNewDocumentLines, AnOlderProfileIsSetUpOnceAndKeepsItsSwatches) {
  const quiretest::ScratchFolder folder;
  vlhost::HostOptions options;
  // This has to be the profile folder that RunSession uses for the same ScratchFolder, or the
  // sessions below would start from a fresh profile.
  options.profileFolder = folder.Path() / "profile";
  std::filesystem::create_directories(options.profileFolder);
  {
    // The host lives in its own block, so it is gone before the separate process opens the same
    // profile.
    quiretest::QuireTestHost older(options);
    // The implementation must be removed before the session database is opened. Otherwise the
    // set-up would already have filled the lists, and the zero count checked below would fail.
    ASSERT_TRUE(older.GetHost().GetObjectModel().RemoveImplementation(ImplementationID(0xf0703)));
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ISwatchList> list(workspace, kSwatchListIID);
    InterfacePtr<ISwatchList> colors(workspace, kUIColorListIID);
    ASSERT_TRUE(list && colors);
    EXPECT_EQ(list->CountSwatches(), 0) << "nothing set it up";
    // Only the swatch list is filled here. The UI colors stay empty, so the 37 found later must
    // come from the set-up in the sessions that follow.
    list->InitializeList();
    ASSERT_EQ(list->CountSwatches(), 13);
    EXPECT_EQ(colors->CountSwatches(), 0);
    vlhost::CloseSessionDataBase();
  }
  const Outcome run = RunSession(folder, "swatch app new Old rgb 10 20 30\n" + std::string(kDefaultsLines));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Old as made, then the new document's lists.
  EXPECT_EQ(Names(Lines(run.out, "swatch 0x")).front(), "Old") << run.out;
  // The cut at "doc 1: " drops the line that printed Old when it was made. With it there would be
  // 26 swatch lines instead of the expected 25.
  ExpectDefaults(run.out.substr(run.out.find("doc 1: ")), {"Old"});
  const Outcome next = RunSession(folder, "ink app list\nuicolor app list\n");
  EXPECT_EQ(Lines(next.out, "ink 0x").size(), 4u) << next.out;
  for (const std::string& ink : Lines(next.out, "ink 0x")) EXPECT_NE(ink.find("refs: 1"), std::string::npos) << ink;
  // A second set-up that added to the lists would show here as more than 37 colors, and above as
  // more than four inks or higher counts.
  EXPECT_EQ(Lines(next.out, "uicolor ").size(), 37u) << "set up once: " << next.out;
}

TEST(VelloraNewDocumentLines, ReservedAndScrapDocumentsGetTheReservedSwatchesOnly) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "swatch app new Gold cmyk 0 20 100 0 spot\n"
                                 "new reserved\nswatch 1 list\nink 1 list\n"
                                 "swatch scrap list\nink scrap list\nuicolor scrap list\n"
                                 "swatch scrap new Extra rgb 1 2 3\nnew everything\n");
  // Two lines are refused: adding a swatch to the scrap, and the unknown word after "new".
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const Texts reserved{"None", "Registration", "Paper", "Black"};
  const Texts shown = Names(Lines(run.out, "swatch 0x"));
  // Gold appears once, as made. An ordinary new document takes over the application's own
  // swatches, but neither of these two lists has it.
  EXPECT_EQ(shown, (Texts{"Gold", "None", "Registration", "Paper", "Black", "None", "Registration", "Paper", "Black"}))
      << "Gold as made, then the reserved document's and the scrap's: " << run.out;
  const Texts inks = Lines(run.out, "ink 0x");
  ASSERT_EQ(inks.size(), 8u) << run.out;
  // The index modulo 4 checks both lists against the same four names: i = 5 expects "Process
  // Magenta  order: 1" in the scrap's list.
  for (size_t i = 0; i < 8; ++i) EXPECT_NE(inks[i].find(kProcessInks[i % 4] + "  order: " + std::to_string(i % 4)), std::string::npos) << inks[i];
  EXPECT_EQ(Lines(run.out, "uicolor ").size(), 37u) << run.out;
  EXPECT_NE(run.err.find("error 0x1: the scrap's lists are only shown: swatch scrap list [all]"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("error 0x1: new takes 'reserved', not 'everything'"), std::string::npos) << run.err;
}

TEST(VelloraNewDocumentLines, AnApplicationTintComesWithItsBaseAndNamesTheDocumentsCopy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "swatch app new Blue rgb 0 0 255 spot\nswatch app tint Blue 40\n"
                                 "new\nswatch 1 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Cutting at "doc 1: " leaves out the application's Blue and its tint, which were printed as
  // they were made.
  const Texts blue = Lines(run.out.substr(run.out.find("doc 1: ")), "swatch 0x");
  Texts own;
  for (const std::string& line : blue)
    if (line.find(": Blue  ") != std::string::npos) own.push_back(line);
  // The base is listed before its tint, and both bear the name Blue.
  ASSERT_EQ(own.size(), 2u) << run.out;
  // The tint's base is the document's Blue, not the application's.
  const std::string base = own[0].substr(7, own[0].find(':') - 7);
  // The two spaces after the UID end the match, so a base 0x1 is not found in 0x15.
  EXPECT_NE(own[1].find("value: tint 40 of Blue  tint: 40  base: " + base + "  "), std::string::npos) << run.out;
}

TEST(VelloraNewDocumentLines, SwatchesReferToTheirBasesComponentsAndAliasInksSwatches) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                 "swatch 1 new Navy rgb 0 0 128 spot\n"
                                 "swatch 1 new Blue rgb 0 0 255 spot\n"
                                 "swatch 1 new Teal rgb 0 128 128 spot\n"
                                 "ink 1 alias Blue Navy\n"
                                 "ink 1 alias Teal \"Process Cyan\"\n"
                                 "swatch 1 new Mix mix Gold 50 Navy 30\n"
                                 "swatch 1 refs Gold\n"
                                 "swatch 1 refs Mix\n"
                                 "swatch 1 refs Blue\n"
                                 "swatch 1 refs Teal\n"
                                 "swatch 1 refs None\n"
                                 "swatch 1 refs Nothing\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const Texts refs = Lines(run.out, "refers to: ");
  // Gold and Teal give one "none" line each, Mix one line for each of its two components, and Blue
  // one. None and Nothing are refused and print no such line.
  ASSERT_EQ(refs.size(), 5u) << run.out;
  EXPECT_EQ(refs[0], "refers to: none") << "Gold";
  EXPECT_NE(refs[1].find(" Gold"), std::string::npos) << refs[1];
  EXPECT_NE(refs[2].find(" Navy"), std::string::npos) << "Mix: " << refs[2];
  EXPECT_NE(refs[3].find(" Navy"), std::string::npos) << "Blue's ink is aliased to Navy's: " << refs[3];
  EXPECT_EQ(refs[4], "refers to: none") << "aliased to a process ink";
  EXPECT_NE(run.err.find("error 0x1: None is no color swatch: it refers to nothing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error 0x1: no swatch named Nothing"), std::string::npos) << run.err;
}

TEST(VelloraNewDocumentLines, TheInksColorsUseAreCollectedOnceEach) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                                 "swatch 1 new Navy rgb 0 0 128 spot\n"
                                 "swatch 1 new Mix mix Gold 50 Navy 30\n"
                                 "ink 1 use Mix Gold\n"
                                 "ink 1 use \"C=100 M=90 Y=10 K=0\" Black\n"
                                 "ink 1 use Registration\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Texts names;
  // The search starts at 6, past "uses: ", and finds the space after the UID. "uses: none" has no
  // further space, so npos + 1 wraps to 0 and the whole line is kept.
  for (const std::string& line : Lines(run.out, "uses: ")) names.push_back(line.substr(line.find(' ', 6) + 1));
  // Gold is named both by itself and through Mix, yet comes once. The four process inks are from
  // the second line, and Registration gives "uses: none".
  EXPECT_EQ(names, (Texts{"Gold", "Navy", "Process Cyan", "Process Magenta", "Process Yellow", "Process Black",
                          "uses: none"}))
      << run.out;
}

}  // namespace
