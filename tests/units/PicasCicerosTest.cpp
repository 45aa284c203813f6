// Picas and ciceros: a whole number, the unit word and a remainder in twelfths, the
// pica scaled with the points per inch, and the session's decimal separator.
#include <cmath>
#include <limits>

#include "UnitsTestSupport.h"

namespace {

using unitstest::Formatted;
using unitstest::UnitsTest;

// One cicero in points. The parse cases are multiples of it: "2c6" is 2 and 6/12, so 2.5 *
// 12.7878751998.
constexpr RvReal kCicero = 12.7878751998;
// No accepted case gives this value, so a refused parse that still wrote to its argument would
// show.
constexpr RvReal kUntouched = -999.0;

struct Parsed {
  const char* name;
  ClassID cls;
  const char* text;
  bool accepted;
  RvReal points;  // kUntouched: the argument keeps what the caller passed
};

// The remainder counts twelfths of the unit, which for picas at 72 points per inch are points:
// "3p6" is 3 * 12 + 6 = 42. The sign covers both parts, even with a whole part of zero, so "-0p4"
// is -4 and not 4.
TEST_F(UnitsTest, TwoPartParse) {
  const Parsed cases[] = {
      {"whole and remainder", kPicasUnitBoss, "3p6", true, 42.0},
      {"whole and abbreviation", kPicasUnitBoss, "3p", true, 36.0},
      {"whole and plural", kPicasUnitBoss, "3Picas", true, 36.0},
      {"whole alone", kPicasUnitBoss, "3", true, 36.0},
      {"a fractional whole alone", kPicasUnitBoss, "3.5", true, 42.0},
      {"negative with a whole part of zero", kPicasUnitBoss, "-0p4", true, -4.0},
      {"negative", kPicasUnitBoss, "-3p6", true, -42.0},
      {"the plural is removed, not the abbreviation", kPicasUnitBoss, "3Picas6", true, 42.0},
      {"the singular", kPicasUnitBoss, "1Pica6", true, 18.0},
      {"white space between the parts", kPicasUnitBoss, "3 p 6", true, 42.0},
      {"a remainder alone is points", kPicasUnitBoss, "p6", true, 6.0},
      {"no unit word", kPicasUnitBoss, "3ft", false, kUntouched},
      {"a word, then no number", kPicasUnitBoss, "3px", false, kUntouched},
      {"case does not matter, then no number", kPicasUnitBoss, "3pX", false, kUntouched},
      {"nothing", kPicasUnitBoss, "", false, kUntouched},
      {"a word alone", kPicasUnitBoss, "p", false, kUntouched},
      {"ciceros", kCicerosUnitBoss, "2c6", true, 2.5 * kCicero},
      {"ciceros, plural and remainder", kCicerosUnitBoss, "2Ciceros3", true, 2.25 * kCicero},
      {"ciceros, whole alone", kCicerosUnitBoss, "2", true, 2.0 * kCicero},
      {"ciceros are no picas", kCicerosUnitBoss, "2p6", false, kUntouched},
  };
  // The whole table runs once for each mode, since the mode must make no difference to this kind
  // of text.
  for (int16 mode : {1, 0}) {
    for (const Parsed& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      // Set afresh for each case; otherwise a refused text could be compared with the result of
      // the one before.
      RvReal points = kUntouched;
      EXPECT_EQ(MakeUnit(c.cls)->Parse(Text(c.text), points, mode) != 0, c.accepted);
      // Checked for refused texts as well, where it proves that the argument was left alone.
      EXPECT_DOUBLE_EQ(points, c.points);
    }
  }
}

TEST_F(UnitsTest, TwoPartParseTakesTheDecimalSeparator) {
  struct Case {
    const char* name;
    const char* separator;
    const char* text;
    bool accepted;
    RvReal points;
  };
  // The separator belongs to the remainder: "3p6,5" is 36 + 6.5, and "3p,5" is 36 + 0.5 because
  // the digit before it may be missing.
  const Case cases[] = {
      {"comma", ",", "3p6,5", true, 42.5},
      {"point while the separator is a comma: the fallback", ",", "3p6.5", true, 42.5},
      {"point", ".", "3p6.5", true, 42.5},
      {"comma while the separator is a point: text after the number", ".", "3p6,5", false, kUntouched},
      {"letters after the remainder", ".", "3p6xyz", false, kUntouched},
      {"an exponent in the remainder", ".", "3p1e2", false, kUntouched},
      {"a separator first", ",", "3p,5", true, 36.5},
      {"a longer separator", "<>", "3p6<>5", true, 42.5},
      {"a separator after text is left alone", ",", "3pa,5", false, kUntouched},
  };
  // One object serves every case while the separator changes under it, so Parse has to read the
  // separator on each call and may not keep the one from its creation.
  InterfacePtr<IUnitOfMeasure> picas = MakeUnit(kPicasUnitBoss);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::SetDecimalSeparator(Text(c.separator));
    RvReal points = kUntouched;
    EXPECT_EQ(picas->Parse(Text(c.text), points, 1) != 0, c.accepted);
    EXPECT_DOUBLE_EQ(points, c.points);
  }
}

// The fallback separator is the translation of its key.
TEST_F(UnitsTest, TwoPartParseFallsBackToTheTranslatedSeparator) {
  // In this language the unit word is "q" and the translated separator is ";".
  UseMadeUpLanguage();
  // With the session's separator set to a comma, the ";" in the text can be accepted only through
  // the fallback: 3 * 12 + 6.5 = 42.5.
  vlhost::SetDecimalSeparator(Text(","));
  RvReal points = 0.0;
  ASSERT_TRUE(MakeUnit(kPicasUnitBoss)->Parse(Text("3q6;5"), points, 0));
  EXPECT_DOUBLE_EQ(points, 42.5);
}

TEST_F(UnitsTest, TwoPartFormat) {
  // The remainder is rounded to three decimals before the parts are written: 2.99999 leaves
  // 0.99999 * 12 = 11.99988, which rounds to 12 and carries to "3p0". -0.5 has a whole part of
  // zero that cannot show a sign, so the minus is added, while -0.000000001 rounds to nothing and
  // gets none. A huge value stops at 2147483646, one below the largest 32-bit int, and NaN is
  // written as zero.
  const Formatted cases[] = {
      {"three and a half", kPicasUnitBoss, 3.5, "3p6", "6"},
      {"the remainder rounds to twelve and carries", kPicasUnitBoss, 2.99999, "3p0", "0"},
      {"negative carry", kPicasUnitBoss, -2.99999, "-3p0", "0"},
      {"negative carry to -1 needs no extra sign", kPicasUnitBoss, -0.99999, "-1p0", "0"},
      {"negative below one pica", kPicasUnitBoss, -0.5, "-0p6", "6"},
      {"a negative too small to count", kPicasUnitBoss, -0.000000001, "0p0", "0"},
      {"three decimals, no trailing zeros", kPicasUnitBoss, 1.0416666, "1p0.5", "0.5"},
      {"zero", kPicasUnitBoss, 0.0, "0p0", "0"},
      {"ciceros", kCicerosUnitBoss, 2.5, "2c6", "6"},
      {"ciceros carry", kCicerosUnitBoss, -2.99999, "-3c0", "0"},
      {"beyond any whole number", kPicasUnitBoss, 1e300, "2147483646p0", "0"},
      {"not a number", kPicasUnitBoss, std::numeric_limits<double>::quiet_NaN(), "0p0", "0"},
  };
  for (const Formatted& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasure> unit = MakeUnit(c.cls);
    // Both strings start with text in them, which shows that Format replaces what it is given and
    // does not append.
    RvString out = Text("stale"), fraction = Text("stale");
    unit->Format(c.value, out, &fraction);
    EXPECT_EQ(out.GetUTF8String(), c.out);
    EXPECT_EQ(fraction.GetUTF8String(), c.fraction);
    RvString alone;
    // The fraction is optional: a null pointer is accepted and the main text stays the same.
    unit->Format(c.value, alone, nullptr);
    EXPECT_EQ(alone.GetUTF8String(), c.out);
  }
}

TEST_F(UnitsTest, TwoPartFormatWritesTheSessionsSeparatorAndTheTranslatedTemplate) {
  vlhost::SetDecimalSeparator(Text(","));
  InterfacePtr<IUnitOfMeasure> picas = MakeUnit(kPicasUnitBoss);
  RvString out, fraction;
  // 0.0416666 * 12 is 0.4999992, which rounds to 0.5 and is then written with the comma, both in
  // the whole text and in the separate fraction.
  picas->Format(1.0416666, out, &fraction);
  EXPECT_EQ(out.GetUTF8String(), "1p0,5");
  EXPECT_EQ(fraction.GetUTF8String(), "0,5");

  // The language changes after the unit was made, so the template must be looked up at each Format
  // for "q" to appear.
  UseMadeUpLanguage();
  picas->Format(3.5, out, nullptr);
  EXPECT_EQ(out.GetUTF8String(), "3q6");
}

// Every conversion reads the points per inch of the settings in force.
TEST_F(UnitsTest, PicasScaleWithThePointsPerInch) {
  InterfacePtr<IUnitOfMeasure> picas = MakeUnit(kPicasUnitBoss);
  InterfacePtr<IUnitOfMeasure> ciceros = MakeUnit(kCicerosUnitBoss);
  // Both units already exist when the setting changes, so a factor kept from their creation would
  // fail here. One pica becomes 864 / 72.27, about 11.955 points.
  SessionSettings()->SetPointsPerInch(72.27);
  EXPECT_DOUBLE_EQ(picas->UnitsToPoints(1.0), 12.0 * 72.0 / 72.27);
  // EXPECT_EQ allows no rounding difference, unlike the line above. It holds the product to this
  // order of operations, down to the last bit.
  EXPECT_EQ(picas->UnitsToPoints(1.0), 72.0 / 72.27 * 1.0 * 12.0);
  EXPECT_DOUBLE_EQ(picas->PointsToUnits(picas->UnitsToPoints(1.0)), 1.0);
  RvReal points = 0.0;
  // Text goes through the same scale as the direct conversion.
  ASSERT_TRUE(picas->Parse(Text("1p"), points, 1));
  EXPECT_DOUBLE_EQ(points, 12.0 * 72.0 / 72.27);
  // The cicero does not follow the points per inch.
  EXPECT_DOUBLE_EQ(ciceros->UnitsToPoints(1.0), kCicero);

  // At 72 the factor is exactly 1, so a pica is exactly 12 points and can be compared without
  // tolerance.
  SessionSettings()->SetPointsPerInch(72.0);
  EXPECT_EQ(picas->UnitsToPoints(1.0), 12.0);
}

}  // namespace
