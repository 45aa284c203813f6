// "vellora session" convert lines as a real process: converted values stay within their
// space's range, and a conversion into the space the values are in gives them back.
#include <gtest/gtest.h>

#include <sstream>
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

// The numbers after the space's word of a line "…: SPACE V…".
std::vector<double> Numbers(const std::string& line) {
  // The line must hold ": "; the first one ends the label, so "color: cmyk 10 20 30 40" leaves
  // "cmyk 10 20 30 40" and gives {10, 20, 30, 40}.
  std::istringstream words(line.substr(line.find(": ") + 2));
  std::string space;
  words >> space;
  std::vector<double> values;
  // Reading stops at the first word that is not a number, so a malformed value shows up as a short
  // count, which the callers' size check catches.
  for (double v = 0; words >> v;) values.push_back(v);
  return values;
}

TEST(VelloraColorConvertLines, ResultsStayWithinTheirSpacesRange) {
  const quiretest::ScratchFolder folder;
  struct Case {
    const char* line;
    // The start the printed line must have; the trailing space makes the space's word match whole.
    const char* shown;
  };
  // CMYK white lands just above 255 in sRGB, Lab corners far outside it.
  const std::vector<Case> cases{
      {"color 1 convert cmyk 0 0 0 0 to rgb", "color: rgb "},
      {"color 1 convert lab 100 -128 127 to rgb", "color: rgb "},
      {"color 1 convert lab 0 127 -128 to cmyk", "color: cmyk "},
      {"color 1 convert lab 100 127 127 to lab", "color: lab "},
      {"color 1 convert rgb 0 255 0 to lab", "color: lab "},
      {"swatch 1 convert \"Paper White\" to rgb", "swatch Paper White: rgb "},
  };
  // The document and its swatch come first, because the cases address document 1 and one converts
  // Paper White by name.
  std::string input = "new\nswatch 1 new \"Paper White\" cmyk 0 0 0 0\n";
  for (const Case& c : cases) input += std::string(c.line) + "\n";
  const Outcome run = RunSession(folder, input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Color results are gathered before swatch results, so swatch cases must stay last in the table;
  // otherwise index i would pair a case with another case's line.
  std::vector<std::string> shown = Lines(run.out, "color: ");
  for (const std::string& line : Lines(run.out, "swatch Paper White: ")) shown.push_back(line);
  ASSERT_EQ(shown.size(), cases.size()) << run.out;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    ASSERT_EQ(shown[i].rfind(cases[i].shown, 0), 0u) << shown[i];
    const std::vector<double> values = Numbers(shown[i]);
    // The range follows the space actually printed.
    const bool lab = shown[i].find(": lab ") != std::string::npos, cmyk = shown[i].find(": cmyk ") != std::string::npos;
    ASSERT_EQ(values.size(), cmyk ? 4u : 3u) << shown[i];
    for (size_t j = 0; j < values.size(); ++j) {
      // Bounds are inclusive. For lab, value 0 is held to 0..100 and the other two to -128..127;
      // cmyk is held to 0..100 and rgb to 0..255.
      const double low = lab ? (j == 0 ? 0 : -128) : 0, high = lab ? (j == 0 ? 100 : 127) : cmyk ? 100 : 255;
      EXPECT_GE(values[j], low) << shown[i];
      EXPECT_LE(values[j], high) << shown[i];
    }
  }
}

TEST(VelloraColorConvertLines, OneSpaceInOneProfileGivesTheValuesBack) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder,
                                 "new\n"
                                 "color 1 convert cmyk 10 20 30 40 to cmyk\n"
                                 "color 1 convert rgb 10 20 30 to rgb\n"
                                 "color 1 convert lab 50 10 -20 to lab\n"
                                 "swatch 1 new Slate cmyk 10 20 30 40\n"
                                 "swatch 1 convert Slate to cmyk\n"
                                 "swatch 1 convert Slate to rgb\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Whole lines are compared as text, so even a small rounding drift in a value fails here.
  EXPECT_EQ(Lines(run.out, "color: "),
            (std::vector<std::string>{"color: cmyk 10 20 30 40", "color: rgb 10 20 30", "color: lab 50 10 -20"}));
  const std::vector<std::string> swatch = Lines(run.out, "swatch Slate: ");
  ASSERT_EQ(swatch.size(), 2u) << run.out;
  EXPECT_EQ(swatch[0], "swatch Slate: cmyk 10 20 30 40");
  // Into another space the values still go through the engine.
  EXPECT_EQ(swatch[1].rfind("swatch Slate: rgb ", 0), 0u) << swatch[1];
  // The prefix check alone would accept the four cmyk numbers merely relabelled as rgb; this rules
  // that out.
  EXPECT_NE(swatch[1], "swatch Slate: rgb 10 20 30 40");
}

}  // namespace
