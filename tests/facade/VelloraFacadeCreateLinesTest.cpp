// "vellora session" lines that create swatches through the facade, as a real process: new
// colors made the default paint unless nodefault, the gradient form, tints at the
// percentage asked for or the highest free one, what each records, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using velloratest::Lines;

// The lines that start with prefix and hold part.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix, const std::string& part) {
  // Output order is kept, since callers compare whole lists. An empty part keeps every line with
  // the prefix.
  std::vector<std::string> out;
  for (const std::string& line : velloratest::Lines(text, prefix))
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

// UIDs are written out as literals: Blue is 0x3f and Red 0x41, so adding or moving a swatch line
// in the session changes what the expectations must say.
TEST(VelloraFacadeCreateLines, NewColorsAreTheDefaultPaintUnlessNodefaultAndGradientsListTheirStops) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nswatch 1 new Blue rgb 0 0 255\ndefaults 1 show\nswatch 1 new Red cmyk 0 100 100 0 spot nodefault\n"
      "defaults 1 show\nswatch 1 new Fade gradient radial Blue@0 Red@25:40 0x3f@100 nodefault\n"
      "swatch 1 show Fade\nundo 1\nswatch 1 list\n",
      "2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Defaults are shown twice, before and after Red is made. The first 0x3f shows that Blue became
  // the default paint without an option, the second that nodefault left it in place.
  EXPECT_EQ(Lines(run.out, "target 0 swatch: "),
            (std::vector<std::string>{"target 0 swatch: 0x3f tint: none flag: none",
                                      "target 0 swatch: 0x3f tint: none flag: none"}))
      << run.out;
  // Red is printed once when made and once by the closing list, hence two.
  EXPECT_EQ(Lines(run.out, "swatch 0x", ": Red  type: 0  model: spot  value: cmyk 0 100 100 0").size(), 2u) << run.out;
  // Red@25:40 gives location 25 and midpoint 40; a stop without the :MID part reads back as 50.
  // The last stop was given as 0x3f and still prints by name, as Blue.
  EXPECT_EQ(Lines(run.out, "stop "), (std::vector<std::string>{"stop 0: Blue at 0  midpoint 50",
                                                                "stop 1: Red at 25  midpoint 40",
                                                                "stop 2: Blue at 100  midpoint 50"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "gradient type: "), (std::vector<std::string>{"gradient type: 2  stops: 0x3f 0x41 0x3f"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "undone: "), (std::vector<std::string>{"undone: New Swatch"}));
  // The two spaces after the name match the full listing form and not the heading that show
  // prints. One match is the line from making Fade; a second would mean the list after the undo
  // still held it.
  EXPECT_EQ(Lines(run.out, "swatch 0x", ": Fade  ").size(), 1u) << "made, then undone: " << run.out;
}

// Traced in order: no percentage gives 99; 40 gives 40; 40 again gives 98, because 99 and 40 are
// taken; 50 of the tint 0x40 gives 50 of Red with base 0x3f, not half of 99. Recording starts
// after Red is made, so Red's own creation stays out of it.
TEST(VelloraFacadeCreateLines, TintsTakeThePercentageAskedForOrTheHighestFreeOneAndAreRecorded) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nswatch 1 new Red cmyk 0 100 100 0\nrecord on\nswatch 1 tint Red\nswatch 1 tint Red 40\n"
      "swatch 1 tint Red 40\nswatch 1 tint 0x40 50\nrecord show\n",
      "2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The second 40 is taken: the highest free one; a tint's tint is one of its color.
  EXPECT_EQ(Lines(run.out, "swatch 0x", "value: tint "),
            (std::vector<std::string>{
                "swatch 0x40: Red  type: 0  model: process  value: tint 99 of Red  tint: 99  base: 0x3f  flags: "
                "visible edit delete",
                "swatch 0x41: Red  type: 0  model: process  value: tint 40 of Red  tint: 40  base: 0x3f  flags: "
                "visible edit delete",
                "swatch 0x42: Red  type: 0  model: process  value: tint 98 of Red  tint: 98  base: 0x3f  flags: "
                "visible edit delete",
                "swatch 0x43: Red  type: 0  model: process  value: tint 50 of Red  tint: 50  base: 0x3f  flags: "
                "visible edit delete"}))
      << run.out;
  std::vector<std::string> tints;
  // The text before tntv= is cut off because it holds an indx value this test does not pin down.
  // An atom without tntv= makes substr throw, which fails the test.
  for (const std::string& atom : Lines(run.out, "  method 0x00016364 type 0x0001632c create 1 colr={type: 'colr', "
                                                "name: \"Red\", indx: \""))
    tints.push_back(atom.substr(atom.find("tntv=")));
  // The recorded figure is the percentage the tint got, not the one asked for: the third line
  // asked for 40 and records 98.
  EXPECT_EQ(tints, (std::vector<std::string>{"tntv=99 in ? [name= indx=]", "tntv=40 in ? [name= indx=]",
                                             "tntv=98 in ? [name= indx=]", "tntv=50 in ? [name= indx=]"}))
      << run.out;
}

TEST(VelloraFacadeCreateLines, RefusalsSayWhy) {
  quiretest::ScratchFolder folder;
  struct Case {
    const char* line;
    const char* error;
  };
  // Order matters, as the errors are matched to these rows by position. Each row must print
  // exactly one line starting with "error ", and use only Blue, Hid or built-in swatches as
  // existing names.
  const Case cases[] = {
      {"swatch 1 tint Paper", "error 0x770d: Paper cannot be tinted"},
      {"swatch 1 tint Hid 20", "error 0x770d: Hid cannot be tinted: it is not among the displayed swatches"},
      {"swatch 1 tint None 20", "error 0x1: no tint was made"},
      {"swatch 1 new X rgb 1 2 3 bogus", "error 0x1: options are spot, hidden and nodefault: bogus"},
      {"swatch 1 new X gradient conic Blue@0 Blue@100", "error 0x1: a gradient is axial or radial: conic"},
      {"swatch 1 new X gradient axial Blue@0", "error 0x1: a gradient takes at least two stops"},
      {"swatch 1 new X gradient axial Blue@50 Blue@10", "error 0x1: stop locations do not go down: Blue@10"},
      {"swatch 1 new X gradient axial Blue@0 Blue@101", "error 0x1: a stop's location is 0 to 100: 101"},
      {"swatch 1 new X gradient axial Blue@0 Blue@100:x", "error 0x1: a stop's midpoint is 0 to 100: x"},
      {"swatch 1 new X gradient axial Blue Blue@100", "error 0x1: a stop is SWATCH@LOC[:MID]: Blue"},
      {"swatch 1 new X gradient axial Nope@0 Blue@100", "error 0x1: no swatch named Nope"},
      {"swatch 1 new X gradient axial None@0 Blue@100", "error 0x1: a stop's swatch is a color, None is not"},
  };
  // Blue serves as a valid stop, so each gradient row fails for its own reason; Hid is hidden for
  // the second row.
  std::string lines = "new\nswatch 1 new Blue rgb 0 0 255\nswatch 1 new Hid rgb 1 2 3 hidden\n";
  for (const Case& c : cases) lines += std::string(c.line) + "\n";
  // The list comes last so that an X made by any row would show up in it.
  const quiretest::Outcome run = quiretest::RunVelloraSession(folder, lines + "swatch 1 list\n", "2");
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> errors = Lines(run.err, "error ");
  // Stops here on a different count, since the loop below indexes cases by the error's position.
  ASSERT_EQ(errors.size(), std::size(cases)) << run.err;
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i], cases[i].error) << cases[i].line;
  EXPECT_EQ(Lines(run.out, "swatch 0x", ": X  ").size(), 0u) << "nothing refused was made: " << run.out;
}

}  // namespace
