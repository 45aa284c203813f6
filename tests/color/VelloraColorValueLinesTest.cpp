// "vellora session" color lines as a real process: values and tints outside their
// space's range refused with the range, the objects lines make printed as the lists print
// them, swatches and inks named by UID or by a quoted name, and lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraSession(folder, lines, "2");
}

// The UID at the start of the first line that holds part: "swatch 0x15: …" gives 0x15.
std::string UIDOf(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return "0x0";
  const size_t start = text.rfind('\n', at) + 1;
  const size_t hex = text.find("0x", start);
  return text.substr(hex, text.find(':', hex) - hex);
}

constexpr const char* kSetUp =
    "new\n"
    "swatch 1 new Blue rgb 0 0 255 spot\n"
    "swatch 1 tint Blue 50\n"
    "item 1 new rect 1 10 10 50 50\n";

TEST(VelloraColorValueLines, ValuesAndTintsOutsideTheirRangeAreRefusedWithTheRange) {
  const quiretest::ScratchFolder folder;
  const Outcome probe = RunSession(folder, std::string(kSetUp) + "swatch 1 none\n");
  const std::string item = UIDOf(probe.out, "item 0x");
  std::string manyValues = "swatch 1 change Blue values=0";
  for (int i = 0; i < 40000; ++i) manyValues += ",0";
  struct Case {
    std::string line;
    const char* range;
  };
  const std::vector<Case> cases = {
      {"swatch 1 new A rgb 1e9 0 0", "an rgb value is a number from 0 to 255: 1e9"},
      {"swatch 1 new A rgb nan 0 0", "an rgb value is a number from 0 to 255: nan"},
      {"swatch 1 new A cmyk 0 0 0 inf", "a cmyk value is a number from 0 to 100: inf"},
      {"swatch 1 new A cmyk -1 0 0 0", "a cmyk value is a number from 0 to 100: -1"},
      {"swatch 1 new A lab 101 0 0", "a lab value is L from 0 to 100, a and b from -128 to 127: 101"},
      {"swatch 1 new A lab 50 0 127.5", "a lab value is L from 0 to 100, a and b from -128 to 127: 127.5"},
      {"swatch 1 new A mix Blue 100.5", "a mix percentage is a number from 0 to 100: 100.5"},
      {"swatch 1 tint Blue -5", "a tint is a number from 0 to 100: -5"},
      {"swatch 1 tint Blue nan", "a tint is a number from 0 to 100: nan"},
      {"swatch 1 localcopy Blue 300", "a tint is a number from 0 to 100, or none: 300"},
      {"swatch 1 valuename rgb 256 0 0", "an rgb value is a number from 0 to 255: 256"},
      {"swatch 1 valuename mix 10 -10", "a mix percentage is a number from 0 to 100: -10"},
      {"swatch 1 forink Gold cmyk 0 0 0 200", "a cmyk value is a number from 0 to 100: 200"},
      {"color 1 convert lab 50 -129 0 to rgb", "a lab value is L from 0 to 100, a and b from -128 to 127: -129"},
      {"swatch 1 chip Blue chip.png tint=101", "a tint is a number from 0 to 100, or none: 101"},
      {"swatch 1 change Blue tint=-5", "a tint is a number from 0 to 100, or none: -5"},
      {"swatch 1 change Blue values=0,0,300", "an rgb value is a number from 0 to 255: 300"},
      {"swatch 1 change Blue values=0,0,0,0", "values has 4 numbers; rgb has 3 components"},
      {manyValues, "values has 40001 numbers; rgb has 3 components"},
      {"swatch 1 change Blue altspace=cmyk altvalues=0,0,0,0,0", "altvalues has 5 numbers; cmyk has 4 components"},
      {"item 1 apply " + item + " 0 Blue tint=120", "a tint is a number from 0 to 100, or none: 120"},
      {"defaults 1 apply 0 Blue tint=inf", "a tint is a number from 0 to 100, or none: inf"},
  };
  std::string lines = kSetUp;
  for (const Case& c : cases) lines += c.line + "\n";
  // The ends of the ranges are values of their spaces.
  lines += "swatch 1 new Edge lab 100 -128 127\nswatch 1 new Full rgb 255 255 255\nswatch 1 tint Blue 100\n"
           "swatch 1 list all\nink 1 list\n";
  const Outcome run = RunSession(folder, lines);
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> errors = Lines(run.err, "error ");
  ASSERT_EQ(errors.size(), cases.size()) << run.err;
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(errors[i], std::string("error 0x1: ") + cases[i].range) << cases[i].line.substr(0, 80);
  // Nothing refused was made or changed: Blue, its tint and the two edges.
  // The document's default swatches and process inks are left aside.
  const std::string made = run.out.substr(run.out.find(": Full  type"));
  std::vector<std::string> swatches;
  for (const std::string& line : Lines(made.substr(made.find('\n') + 1), "swatch "))
    for (const char* name : {": Blue  ", ": Edge  ", ": Full  "})
      if (line.find(name) != std::string::npos) swatches.push_back(line);
  ASSERT_EQ(swatches.size(), 6u) << run.out;
  // At 100 the color itself is taken: the new tint is the highest free one.
  EXPECT_NE(swatches[0].find(": Blue  type: 0  model: spot  value: tint 99 of Blue  tint: 99"), std::string::npos)
      << run.out;
  EXPECT_EQ(swatches[0], swatches[2]) << "printed, then listed after Blue: " << run.out;
  swatches.erase(swatches.begin() + 2);
  swatches.erase(swatches.begin());
  const std::string listed = made;
  EXPECT_NE(swatches[0].find(": Blue  type: 0  model: spot  value: rgb 0 0 255  tint: none"), std::string::npos)
      << run.out;
  EXPECT_NE(swatches[1].find(": Blue  type: 0  model: spot  value: tint 50 of Blue  tint: 50"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(": Edge  type: 0  model: process  value: lab 100 -128 127"), std::string::npos) << run.out;
  std::vector<std::string> spotInks;
  for (const std::string& line : Lines(listed, "ink "))
    if (line.find("  process: no") != std::string::npos) spotInks.push_back(line);
  ASSERT_EQ(spotInks.size(), 1u) << "no ink for Gold: " << run.out;
  EXPECT_NE(spotInks[0].find(": Blue  "), std::string::npos) << run.out;
}

// What lines make is printed as the list prints it; a mixed ink's values name its inks,
// a tint is a tint of its base; swatches and inks are reached by UID and by quoted names.
TEST(VelloraColorValueLines, LinesShowWhatTheyMakeAndReachSwatchesByUIDOrQuotedName) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Shown.vldb").string();
  const std::string made =
      "new\n"
      "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
      "swatch 1 tint Gold 40\n"
      "swatch 1 new \"R=0 G=0 B=255\" rgb 0 0 255\n"
      "ink 1 add Extra\n";
  const Outcome probe = RunSession(folder, made);
  const std::string gold = UIDOf(probe.out, ": Gold  type"), tint = UIDOf(probe.out, "value: tint 40 of Gold");
  const std::string ink = UIDOf(probe.out, "ink 0x"), named = UIDOf(probe.out, ": R=0 G=0 B=255  type");
  // An option keeps the line on the swatch utilities' duplication, which copies a spot
  // color without asking.
  std::string many = "swatch 1 duplicate suffix=";
  for (int i = 0; i < 70; ++i) many += " " + gold;
  const Outcome run = RunSession(folder, made +
                                             "ink 1 add Extra\n"
                                             "swatch 1 none\n"
                                             "swatch 1 none\n"
                                             "swatch 1 new Mix mix Gold 50 " + ink + " 20\n"
                                             "swatch 1 new \"\" mix Gold 30\n"
                                             "swatch 1 show " + tint + "\n"
                                             "swatch 1 change \"R=0 G=0 B=255\" name=Navy\n"
                                             "swatch 1 change \"" + tint + "\" name=Nothing\n"
                                             "swatch 1 tint " + gold + " 70\n" + many + "\n"
                                             "saveas 1 " + file + "\n");
  EXPECT_EQ(run.exitCode, 1) << "one refusal: " << run.err;
  const std::string shown = run.out.substr(run.out.find(": R=0 G=0 B=255  type"));
  const std::vector<std::string> lines = Lines(shown.substr(shown.find('\n') + 1), "");
  ASSERT_GE(lines.size(), 8u) << run.out;
  // The added ink, and then the same ink found.
  EXPECT_EQ(lines[0].rfind("ink " + ink + ": Extra  order: ", 0), 0u) << run.out;
  EXPECT_EQ(lines[1].rfind("ink " + ink + ": Extra  order: ", 0), 0u) << run.out;
  // One None, made once and found the second time.
  EXPECT_EQ(lines[2].find(": None  type: none"), lines[2].find(':')) << run.out;
  EXPECT_EQ(lines[3], lines[2]) << run.out;
  EXPECT_NE(lines[4].find(": Mix  type: 0  model: mixed  value: mix Gold 50 Extra 20  tint: none"), std::string::npos)
      << run.out;
  EXPECT_NE(lines[5].find(": New Mixed Ink Swatch  type: 0  model: mixed  value: mix Gold 30"), std::string::npos)
      << run.out;
  // The tint reached by its UID, not its base of the same name.
  EXPECT_EQ(lines[6], "swatch " + tint + ": Gold") << run.out;
  EXPECT_EQ(lines[7], "kind: tint (2)") << run.out;
  // The quoted name with "=" and spaces is a swatch, not a key.
  EXPECT_NE(run.out.find("swatch " + named + ": Navy\nkind: color (1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("value: tint 70 of Gold  tint: 70  base: " + gold), std::string::npos) << run.out;
  // A quoted UID is a name, and no swatch has it.
  EXPECT_EQ(run.err, "error 0x1: no swatch named " + tint + "\n");
  EXPECT_EQ(Lines(run.out, "copy: " + gold + " -> Gold ").size(), 70u) << "a line of 73 words: " << run.out;
  const Outcome check = RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// The neutral density of a swatch comes from its own values: black at its full strength
// is the formula's 1.734 (-1.7 x log10(10^(-0.6 x 1.7))).
TEST(VelloraColorValueLines, DensityIsThatOfTheSwatchsOwnValues) {
  const quiretest::ScratchFolder folder;
  const std::string made = "new\nswatch 1 new K cmyk 0 0 0 100\nswatch 1 new White cmyk 0 0 0 0\nswatch 1 tint K 50\n";
  const std::string tint = UIDOf(RunSession(folder, made).out, "value: tint 50 of K");
  const Outcome run = RunSession(folder, made + "swatch 1 show K\nswatch 1 show White\nswatch 1 show " + tint + "\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // No ink at all is the smallest density; at 50 %: -1.7 x log10(1 - (1 - 10^-1.02) x 0.5).
  EXPECT_EQ(Lines(run.out, "density: "),
            (std::vector<std::string>{"density: 1.734", "density: 0.001", "density: 0.44441"}))
      << run.out;
}

// A line too long or too short for its kind says how many words it takes.
TEST(VelloraColorValueLines, AWrongNumberOfWordsSaysWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder, "save 1 2\nsave\nlist 1\n");
  EXPECT_EQ(Lines(run.err, "error "),
            (std::vector<std::string>{"error 0x1: usage: save N (at most 1 word follows save, not 2)",
                                      "error 0x1: usage: save N (at least 1 word follows save, not 0)",
                                      "error 0x1: usage: list (at most 0 words follow list, not 1)"}))
      << run.err;
}

}  // namespace
