// "vellora session" lines of unique names, value names and the color books as a real
// process; the books come from the data folder the process is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

// XDG_DATA_HOME is the base folder for a user's data files. Setting it for the process keeps color
// books installed on the machine from changing the results.
Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines, const std::filesystem::path& data) {
  return quiretest::RunVelloraSession(folder, lines, "2", {{"XDG_DATA_HOME", data.string()}});
}

TEST(VelloraSwatchNameLines, UniqueAndValueNames) {
  const quiretest::ScratchFolder folder;
  // The first four swatches leave a gap at "Red 3" on purpose, and the cmyk swatch takes the name
  // its own values would give. The data folder is only named here and never created, as no line of
  // this test asks for a book.
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "swatch 1 new Red rgb 255 0 0\n"
                                 "swatch 1 new \"Red 2\" rgb 255 0 0\n"
                                 "swatch 1 new \"Red 4\" rgb 255 0 0\n"
                                 "swatch 1 new \"Red copy\" rgb 255 0 0\n"
                                 "swatch 1 new \"C=0 M=100 Y=50 K=0\" cmyk 0 100 50 0\n"
                                 "swatch 1 uniquename Red\n"
                                 "swatch 1 uniquename \"Red 3\"\n"
                                 "swatch 1 uniquename Red \"suffix= copy\" force\n"
                                 "swatch 1 uniquename \"Red 12\" strip\n"
                                 "swatch 1 uniquename \"Red 2\" strip\n"
                                 "swatch 1 uniquename \"Blue  \"\n"
                                 "swatch app uniquename Black\n"  // the application's list holds its defaults
                                 "swatch 1 valuename rgb 255 0 127.5\n"
                                 "swatch 1 valuename cmyk 0 100 50 0\n"
                                 "swatch 1 valuename cmyk 0 100 50 0 unique\n"
                                 "swatch 1 valuename lab 50 -20 30\n"
                                 "swatch 1 valuename mix 40 60\n"
                                 "swatch 1 uniquename Red bogus\n"
                                 "swatch 1 valuename rgb 1 2\n"
                                 "swatch 1 valuename hsv 1 2 3\n"
                                 "swatch 9 uniquename Red\n",
                                 folder.Path() / "data");
  // Refused lines make the exit code 1 even though the other lines were answered, so the code
  // alone does not tell how many failed.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Red is taken and so is "Red 2", which gives "Red 3"; asking for "Red 3" itself gives it back
  // as it is. With the suffix, "Red copy" is taken and becomes "Red copy 2". Stripping matters
  // only for a taken name: "Red 12" is free and stays, while "Red 2" loses its number and counts
  // up from Red to "Red 3". The blanks at the end of "Blue  " are kept.
  EXPECT_EQ(Lines(run.out, "unique name: "),
            (std::vector<std::string>{"unique name: \"Red 3\"", "unique name: \"Red 3\"",
                                      "unique name: \"Red copy 2\"", "unique name: \"Red 12\"",
                                      "unique name: \"Red 3\"", "unique name: \"Blue  \"",
                                      "unique name: \"Black 2\""}))
      << run.out;
  // Values are rounded to whole numbers, so 127.5 is written as 128. The same cmyk color is named
  // twice: plainly it repeats the name of the existing swatch, and with "unique" it gets a 2
  // behind it.
  EXPECT_EQ(Lines(run.out, "value name: "),
            (std::vector<std::string>{"value name: \"R=255 G=0 B=128\"", "value name: \"C=0 M=100 Y=50 K=0\"",
                                      "value name: \"C=0 M=100 Y=50 K=0 2\"", "value name: \"L=50 A=-20 B=30\"",
                                      "value name: \"1=0 2=1\""}))
      << run.out;
  // The four are the unknown option "bogus", rgb with two values, the unknown space hsv, and
  // document 9, which is not open.
  EXPECT_EQ(Lines(run.err, "error ").size(), 4u) << run.err;
}

TEST(VelloraSwatchNameLines, ColorBookLookups) {
  const quiretest::ScratchFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  const std::filesystem::path books = data / "vellora" / "Color Books";
  // Neither copy_file nor ofstream makes missing folders, so the whole path has to exist before
  // the two books are put in.
  std::filesystem::create_directories(books);
  // This form of copy_file throws when the source is missing, so a lost test book fails here and
  // not later as a lookup that found nothing.
  std::filesystem::copy_file(
      std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora" / "Color Books" / "Quire Test Colors.vlcb",
      books / "Quire Test Colors.vlcb");
  // The temporary stream is closed at the end of the statement, so the four bytes are on disk
  // before the process starts. With nothing after them, the reader runs out of data at the
  // version.
  std::ofstream(books / "broken.vlcb") << "VLCB";
  // Every line runs in one process, which is what lets the test see whether the damaged book is
  // reported again on later lookups.
  const Outcome run = RunSession(folder,
                                 "colorbook find \"205 C\"\n"
                                 "colorbook find \"QT Ember Red 205 C\"\n"
                                 "colorbook find \"QT Slate Gray 400 C\"\n"
                                 "colorbook find \"205 c\"\n"
                                 "colorbook find Nothing\n"
                                 "colorbook list\n",
                                 data);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> found = Lines(run.out, "book: ");
  // Entry 2 is found by either of its two names, and the answer gives the one that was not asked
  // for. Entry 4 shows the name asked for as its other form too.
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "book: \"Quire Test Colors\"  entry: 2  matched: other  other form: \"QT Ember Red 205 C\"",
                "book: \"Quire Test Colors\"  entry: 2  matched: first  other form: \"205 C\"",
                "book: \"Quire Test Colors\"  entry: 4  matched: first  other form: \"QT Slate Gray 400 C\""}))
      << run.out;
  // The two are "205 c" and "Nothing": the lookup tells upper case from lower case.
  EXPECT_EQ(Lines(run.out, "none").size(), 2u) << run.out;
  const std::vector<std::string> skipped = Lines(run.err, "colorbook: skipped ");
  // Besides the count, this guards skipped[0] below. The good book beside the damaged one still
  // answers.
  ASSERT_EQ(skipped.size(), 1u) << "said once: " << run.err;
  EXPECT_NE(skipped[0].find("broken.vlcb: the color book “broken.vlcb” is damaged: it ends inside its version"),
            std::string::npos)
      << skipped[0];
  // Two lookups found nothing but there is a single error, so "none" counts as an answer and not
  // as a failure.
  EXPECT_EQ(Lines(run.err, "error ").size(), 1u) << run.err;
}

}  // namespace
