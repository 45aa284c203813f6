// "vellora units" run as a process: what format and parse print, and the exit codes of
// errors and bad usage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;

// Runs "vellora units ARGUMENTS" with the built plug-in folder.
Outcome RunUnits(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {
                                                                   {"LC_ALL", "C"}}) {
  // The fixed options come first and the caller's arguments go after "units", so a row that starts
  // with "--decimal" puts that option behind the subcommand and ahead of the action. The default
  // environment sets LC_ALL to C, which keeps the separator in the output independent of the
  // machine's own locale.
  std::vector<std::string> args{"--plugin-dir", VELLORA_PLUGIN_DIR, "units"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return quiretest::RunVellora(args, environment);
}

// Parse takes a unit and a text and prints points; format takes a unit and points and prints text.
// Each row is a process of its own, so a "--decimal" in one row can't reach the next.
TEST(VelloraUnits, FormatAndParsePrintTheirResult) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  // In two-part text the second number counts twelfths of the unit. "3p6" is 3 * 12 + 6 = 42
  // points, and "2c6" is 2.5 ciceros, 2.5 * 12.7878751998 = 31.9696879995. The sign covers both
  // parts even when the first is zero, so "-0p4" is -4. Unit names are accepted as plural,
  // abbreviation or script code, in either case.
  const Case cases[] = {
      {{"parse", "p", "3p6"}, "42\n"},
      {{"parse", "Picas", "-0p4"}, "-4\n"},
      {{"parse", "cm", "2"}, "56.69291338582677\n"},
      {{"parse", "in", "3\""}, "216\n"},
      {{"parse", "zind", "1.5 in"}, "108\n"},
      {{"parse", "c", "2c6"}, "31.9696879995\n"},
      {{"parse", "pt", "12 pt"}, "12\n"},
      {{"--decimal", ",", "parse", "p", "3p6,5"}, "42.5\n"},
      {{"format", "p", "42"}, "3p6\n"},
      {{"format", "picas", "-6"}, "-0p6\n"},
      {{"format", "cm", "72"}, "2.54 cm\n"},
      {{"format", "Millimeters", "10"}, "3.528 mm\n"},
      {{"format", "Cstm", "12.25"}, "12.25 pt\n"},
      {{"--decimal", ",", "format", "p", "12.5"}, "1p0,5\n"},
      // Large values keep their digits.
      {{"format", "pt", "1e9"}, "1000000000 pt\n"},
      {{"format", "mm", "1e9"}, "352777777.778 mm\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE("vellora units" + shown);
    const Outcome run = RunUnits(c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    // A successful run must also be silent on the error stream, so a stray warning fails the row.
    EXPECT_EQ(run.err, "");
  }
}

// Exit code 1 means the command was well formed but its unit or value was refused; 2 means the
// command line itself had the wrong shape.
TEST(VelloraUnits, ErrorsExitWithOneAndBadUsageWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  // The value -1e308 is finite as typed, yet 25.4 * 1e308 is past the largest double, near
  // 1.8e308, so millimeters refuse it too. The empty row runs "vellora units" with no action.
  const Case cases[] = {
      {{"parse", "ft", "2"}, 1, "no unit named 'ft'"},
      {{"parse", "p", "3px"}, 1, "cannot read '3px'"},
      {{"parse", "cm", "cm"}, 1, "cannot read 'cm'"},
      {{"format", "cm", "lots"}, 1, "not a number of points: 'lots'"},
      {{"format", "pt", "nan"}, 1, "POINTS must be a finite number, not 'nan'"},
      {{"format", "cm", "inf"}, 1, "POINTS must be a finite number, not 'inf'"},
      {{"format", "mm", "-1e308"}, 1, "POINTS must be a finite number"},
      {{"parse", "p", "3p6xyz"}, 1, "cannot read '3p6xyz'"},
      {{"parse", "p", "3p1e2"}, 1, "cannot read '3p1e2'"},
      {{"parse", "c", "1c2.5x"}, 1, "cannot read '1c2.5x'"},
      {{}, 2, "expected an action"},
      {{"format", "cm"}, 2, "expected an action"},
      {{"format", "cm", "1", "2"}, 2, "expected an action"},
      {{"convert", "cm", "1"}, 2, "unknown action 'convert'"},
      {{"--decimal"}, 2, "--decimal needs a separator"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE("vellora units" + shown);
    const Outcome run = RunUnits(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    // The message is matched as a part of the error text, so wording around it may change without
    // breaking the row.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// 1e12 points are about 83333333333 picas, more than an int32 holds, so the whole part stops at
// 2147483646. That is a warning and not an error: the exit code stays 0 and the text is still
// printed. 1e9 points are about 83333333 picas and fit.
TEST(VelloraUnits, AValueATwoPartUnitCannotShowIsClampedAndSaidSo) {
  const Outcome run = RunUnits({"format", "p", "1e12"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2147483646p0\n");
  EXPECT_NE(run.err.find("1e12 pt is beyond what Picas can show: clamped to 2147483646p0"), std::string::npos)
      << run.err;
  // Within range nothing is said.
  EXPECT_EQ(RunUnits({"format", "p", "1e9"}).err, "");
}

TEST(VelloraUnits, ListNamesEveryUnitWithItsSpellings) {
  const Outcome run = RunUnits({"list"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Each row is searched for anywhere in the output, so neither the order of the list nor further
  // rows matter here.
  for (const char* line : {"Points  zpoi  Points, Point, pt\n", "Picas  zpic  Picas, Pica, p\n",
                           "Inches  zinc  Inches, Inch, in\n", "Centimeters  zcms  Centimeters, Centimeter, cm\n",
                           "Ciceros  zcic  Ciceros, Cicero, c\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

// The separator is the user's numeric locale's, unless --decimal gives one; the
// locale is compiled into a folder of the test's own, as the machine may have none.
TEST(VelloraUnits, TheSeparatorIsTheLocalesUnlessOneIsGiven) {
  const quiretest::ScratchFolder folder;
  const std::string compile = "localedef -i de_DE -f UTF-8 " + (folder.Path() / "de_DE.UTF-8").string() +
                              " >/dev/null 2>&1";
  // localedef can report failure for mere warnings and still write the locale, so the test is
  // skipped only when the compiled folder is missing as well.
  if (std::system(compile.c_str()) != 0 && !std::filesystem::exists(folder.Path() / "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale sources to compile de_DE from";
  // LC_ALL outranks LC_NUMERIC, and an empty value counts as unset, so it is blanked to let
  // LC_NUMERIC decide. LOCPATH makes the C library look in the scratch folder, which must
  // therefore last as long as the runs.
  const std::map<std::string, std::string> german{{"LOCPATH", folder.Path().string()},
                                                  {"LC_ALL", ""},
                                                  {"LANG", ""},
                                                  {"LC_NUMERIC", "de_DE.UTF-8"}};
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  const Case cases[] = {
      {{"format", "p", "12.5"}, "1p0,5\n"},
      {{"format", "cm", "72"}, "2,54 cm\n"},
      {{"parse", "p", "3p6,5"}, "42.5\n"},  // points are printed as stored text is: with "."
      {{"--decimal", ".", "format", "cm", "72"}, "2.54 cm\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const Outcome run = RunUnits(c.arguments, german);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  EXPECT_EQ(RunUnits({"format", "cm", "72"}).out, "2.54 cm\n");  // the C locale
}

}  // namespace
