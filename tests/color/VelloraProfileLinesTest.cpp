// "vellora session" color-management lines as a real process: the profiles the session
// knows, the ICC files of the data folder among them, and a document's working profiles
// set, undone, redone, saved and opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "support/TestProfiles.h"

namespace {

namespace fs = std::filesystem;
using quiretest::Outcome;

using quiretest::WriteRGBProfile;

TEST(VelloraProfileLines, WorkingProfilesAreUndoableAndSavedWithTheDocument) {
  const quiretest::ScratchFolder folder;
  // The profile is written before the process starts, in the vellora/Profiles folder below the
  // data folder that XDG_DATA_HOME names in the call.
  WriteRGBProfile(folder.Path() / "data" / "vellora" / "Profiles" / "wide.icc", "Test Wide RGB");
  const fs::path file = folder.Path() / "Profiled.vldb";
  const Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2",
       "session"},
      "color profiles\n"
      "new\n"
      "color 1 profile rgb Test Wide RGB\n"
      "color 1 profile\n"
      "undo 1\n"
      "color 1 profile\n"
      "redo 1\n"
      "color 1 profile cmyk Test Wide RGB\n"
      "color 1 profile rgb No Such Profile\n"
      "saveas 1 " + velloratest::Quoted(file) + "\n"
      "close 1\n"
      "open " + velloratest::Quoted(file) + "\n"
      "color 2 profile\n",
      {{"XDG_DATA_HOME", (folder.Path() / "data").string()}});
  // A refused line sets the exit code but does not end the session: the save, close and open after
  // the two refusals still run.
  EXPECT_EQ(run.exitCode, 1) << "two lines were refused\n" << run.err;
  const std::string wide = (folder.Path() / "data" / "vellora" / "Profiles" / "wide.icc").string();
  // The built-in profiles come first, then the one from the data folder with its path as the
  // source. It is listed by the name given to WriteRGBProfile, not by its file name.
  EXPECT_EQ(velloratest::Lines(run.out, "profile: "),
            (std::vector<std::string>{"profile: sRGB IEC61966-2.1  kind: rgb  source: built-in  default",
                                      "profile: Lab D50  kind: lab  source: built-in",
                                      "profile: Vellora Ink CMYK  kind: cmyk  source: built-in  default",
                                      "profile: Test Wide RGB  kind: rgb  source: " + wide}));
  // The last query asks document 2, because the opened file gets a new number although document 1
  // was closed.
  EXPECT_EQ(velloratest::Lines(run.out, "rgb profile: "),
            (std::vector<std::string>{"rgb profile: Test Wide RGB", "rgb profile: sRGB IEC61966-2.1",
                                      "rgb profile: Test Wide RGB"}))
      << "set, undone, and after the file was opened again";
  // The third of these comes after the refused cmyk line, so it also shows that the refusal
  // changed nothing.
  EXPECT_EQ(velloratest::Lines(run.out, "cmyk profile: "), std::vector<std::string>(3, "cmyk profile: Vellora Ink CMYK"));
  // The first name does exist, but as an rgb profile: a name is looked up among the profiles of
  // the kind asked for. Names with spaces need no quotes on these lines.
  EXPECT_EQ(velloratest::Lines(run.err, "error "),
            (std::vector<std::string>{"error 0x1: no cmyk profile named \"Test Wide RGB\"",
                                      "error 0x1: no rgb profile named \"No Such Profile\""}));
}

}  // namespace
