// The single-value units and the host's unit base: conversions, text in and out, and
// what each unit tells about itself.
#include <cmath>
#include <limits>

#include "UnitsTestSupport.h"
#include "plugin/PlugInIDs.h"
#include "vellora/CUnitOfMeasure.h"

namespace {

using unitstest::Formatted;
using unitstest::UnitsTest;

// What one unit must report. The flags are compared as a whole, so an extra bit fails as surely as
// a lost one, and the plug-in is the one that owns the ruler resource, which for points is the
// host's core.
struct Description {
  const char* name;
  ClassID cls;
  const char* unitName;
  uint32 flags;
  RvReal small;
  RvReal large;
  int32 ruler;
  ScriptID code;
  PluginID plugin;
};

TEST_F(UnitsTest, EachUnitDescribesItself) {
  const Description cases[] = {
      {"points", kPointsUnitBoss, "Points", 0x3F, 1.0, 10.0, 1, kPointsScriptID, kHostCorePluginID},
      {"picas", kPicasUnitBoss, "Picas", 0x03, 0.08333333333333333, 1.0, 2, MakeScriptID("zpic"), kQuirePluginID},
      {"inches", kInchesUnitBoss, "Inches", 0x13, 0.0625, 0.25, 3, MakeScriptID("zinc"), kQuirePluginID},
      {"decimal inches", kInchesDecimalUnitBoss, "Inches Decimal", 0x03, 0.0625, 0.25, 4, MakeScriptID("zind"),
       kQuirePluginID},
      {"millimeters", kMillimetersUnitBoss, "Millimeters", 0x33, 1.0, 10.0, 5, MakeScriptID("zmms"), kQuirePluginID},
      {"centimeters", kCentimetersUnitBoss, "Centimeters", 0x13, 1.0, 10.0, 6, MakeScriptID("zcms"), kQuirePluginID},
      {"ciceros", kCicerosUnitBoss, "Ciceros", 0x13, 0.25, 1.0, 7, MakeScriptID("zcic"), kQuirePluginID},
      {"agates", kAgatesUnitBoss, "Agates", 0x13, 1.0, 10.0, 8, MakeScriptID("zAgt"), kQuirePluginID},
      {"pixels", kPixelsUnitBoss, "Pixels", 0x3F, 1.0, 10.0, 9, MakeScriptID("zpix"), kQuirePluginID},
      {"custom", kCustomUnitBoss, "Custom_2", 0x3F, 1.0, 10.0, 10, MakeScriptID("Cstm"), kQuirePluginID},
  };
  for (const Description& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasure> unit = MakeUnit(c.cls);
    ASSERT_TRUE(unit);
    // The old text shows that GetName replaces what the string held and does not append to it.
    RvString name = Text("stale");
    unit->GetName(name);
    EXPECT_EQ(name.GetUTF8String(), c.unitName);
    EXPECT_EQ(unit->GetUnitFlags(), c.flags);
    EXPECT_EQ(unit->GetSmallIncrement(), c.small);
    EXPECT_EQ(unit->GetLargeIncrement(), c.large);
    // Only the plug-in and number are filled in; the resource type keeps its default, which is
    // checked below on its own.
    RulerResourceRef expected;
    expected.fPlugin = c.plugin;
    expected.fResourceNumber = c.ruler;
    EXPECT_EQ(unit->GetRulerResource(), expected);
    EXPECT_EQ(expected.fResourceType, 0x72756C72u);
    // The argument must not influence the code, so unrelated values, a negative one among them,
    // have to give the same answer.
    for (int32 context : {0, 1, -7, 123456}) EXPECT_EQ(unit->GetScriptEnum(context), c.code);
  }
  // A script code packs its four characters into 32 bits with the first one highest: 'z' 7A, 'A'
  // 41, 'g' 67, 't' 74. Case counts, as the capital letters give other bytes.
  EXPECT_EQ(MakeScriptID("zAgt").Get(), 0x7A416774u);
  EXPECT_EQ(MakeScriptID("Cstm").Get(), 0x4373746Du);
}

// Only inches give their name as a key, left for the caller to translate.
TEST_F(UnitsTest, InchesNameIsAnUntranslatedKey) {
  RvString name;
  MakeUnit(kInchesUnitBoss)->GetName(name);
  EXPECT_TRUE(name.IsTranslatable());
  EXPECT_FALSE(name.HasTranslated());
  // The string still holds the key from inches, so this also shows that another unit's GetName
  // takes the translatable mark away again.
  MakeUnit(kCentimetersUnitBoss)->GetName(name);
  EXPECT_FALSE(name.IsTranslatable());
}

// A pair of equal lengths, checked in both directions: units to points and points back to units.
struct Conversion {
  const char* name;
  ClassID cls;
  RvReal units;
  RvReal points;
};

TEST_F(UnitsTest, ConversionsMultiplyFirstThenDivide) {
  const Conversion cases[] = {
      {"2 cm", kCentimetersUnitBoss, 2.0, 56.69291338582677},
      {"1 cm", kCentimetersUnitBoss, 1.0, 28.346456692913385},
      {"3 in", kInchesUnitBoss, 3.0, 216.0},
      {"3 decimal in", kInchesDecimalUnitBoss, 3.0, 216.0},
      {"25.4 mm", kMillimetersUnitBoss, 25.4, 72.0},
      {"14 ag", kAgatesUnitBoss, 14.0, 72.0},
      {"pixels are points", kPixelsUnitBoss, 17.25, 17.25},
      {"2.5 ciceros", kCicerosUnitBoss, 2.5, 2.5 * 12.7878751998},
      {"1 pica at 72 per inch", kPicasUnitBoss, 1.0, 12.0},
      {"points", kPointsUnitBoss, -3.5, -3.5},
      {"custom is points", kCustomUnitBoss, 9.75, 9.75},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasure> unit = MakeUnit(c.cls);
    // EXPECT_DOUBLE_EQ allows a difference of a few last bits, so these rows can't tell one order
    // of operations from another. The exact comparisons after the loop do that: 2 cm must be 72 *
    // 2 = 144 first, then 144 / 2.54.
    EXPECT_DOUBLE_EQ(unit->UnitsToPoints(c.units), c.points);
    EXPECT_DOUBLE_EQ(unit->PointsToUnits(c.points), c.units);
  }
  // The exact doubles the order of operations gives.
  EXPECT_EQ(MakeUnit(kCentimetersUnitBoss)->UnitsToPoints(2.0), 72.0 * 2.0 / 2.54);
  EXPECT_EQ(MakeUnit(kMillimetersUnitBoss)->PointsToUnits(72.0), 25.4 * 72.0 / 72.0);
  EXPECT_EQ(MakeUnit(kAgatesUnitBoss)->UnitsToPoints(14.0), 72.0);
}

TEST_F(UnitsTest, FormatRendersTheTemplateAndTheFraction) {
  // Format takes a value already in the unit and converts nothing: 2.5 in centimeters gives "2.5
  // cm". It rounds to the unit's decimals and then drops trailing zeros, so 1.23456 is "1.2346 in"
  // with four decimals but "1.235 mm" with three. 2.99999 mm rounds up to "3 mm", which leaves no
  // fraction.
  const Formatted cases[] = {
      {"centimeters, 4 decimals", kCentimetersUnitBoss, 1.0 / 3.0, "0.3333 cm", "3333"},
      {"centimeters, trailing zeros dropped", kCentimetersUnitBoss, 2.5, "2.5 cm", "5"},
      {"inches", kInchesUnitBoss, 1.23456, "1.2346 in", "2346"},
      {"decimal inches format as inches", kInchesDecimalUnitBoss, 1.5, "1.5 in", "5"},
      {"millimeters, 3 decimals", kMillimetersUnitBoss, 1.23456, "1.235 mm", "235"},
      {"agates, whole", kAgatesUnitBoss, 2.0, "2 ag", ""},
      {"pixels, 3 decimals", kPixelsUnitBoss, 12.3456, "12.346 px", "346"},
      {"points", kPointsUnitBoss, 12.0, "12 pt", ""},
      {"custom formats as points", kCustomUnitBoss, 0.5, "0.5 pt", "5"},
      {"negative", kCentimetersUnitBoss, -1.25, "-1.25 cm", "25"},
      {"rounds to a whole", kMillimetersUnitBoss, 2.99999, "3 mm", ""},
  };
  for (const Formatted& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasure> unit = MakeUnit(c.cls);
    // Both strings start with old text, so a whole value must actively empty the fraction and not
    // just leave it alone.
    RvString out = Text("stale"), fraction = Text("stale");
    unit->Format(c.value, out, &fraction);
    EXPECT_EQ(out.GetUTF8String(), c.out);
    EXPECT_EQ(fraction.GetUTF8String(), c.fraction);
    // The fraction is optional: a null pointer must give the same text.
    RvString alone;
    unit->Format(c.value, alone, nullptr);
    EXPECT_EQ(alone.GetUTF8String(), c.out);
  }
}

// For a row that is not accepted the points column is ignored, and the output is expected to be
// untouched.
struct Parsed {
  const char* name;
  ClassID cls;
  const char* text;
  int16 mode;
  bool accepted;
  RvReal points;
};

TEST_F(UnitsTest, ParseReadsANumberAloneOrFollowedByAUnitWord) {
  const RvReal cm2 = 56.69291338582677;
  // A bare number counts in the unit being asked, so "2" is 2 cm, or 56.69 points. A unit takes
  // its own words and refuses those of others, and a word needs a number before it. White space
  // around the number and the word is skipped.
  const Parsed cases[] = {
      {"a number alone is in the unit", kCentimetersUnitBoss, "2", 0, true, cm2},
      {"abbreviation", kCentimetersUnitBoss, "2cm", 1, true, cm2},
      {"singular", kCentimetersUnitBoss, "2Centimeter", 1, true, cm2},
      {"plural", kCentimetersUnitBoss, "2Centimeters", 1, true, cm2},
      {"white space around the word", kCentimetersUnitBoss, "  2 cm ", 0, true, cm2},
      {"case does not matter", kCentimetersUnitBoss, "2CM", 1, true, cm2},
      {"another unit's word", kCentimetersUnitBoss, "2mm", 1, false, 0},
      {"a word without a number", kCentimetersUnitBoss, "cm", 1, false, 0},
      {"in", kInchesUnitBoss, "3in", 1, true, 216.0},
      {"i", kInchesUnitBoss, "3i", 1, true, 216.0},
      {"double quote", kInchesUnitBoss, "3\"", 1, true, 216.0},
      {"Inch", kInchesUnitBoss, "3Inch", 1, true, 216.0},
      {"Inches", kInchesUnitBoss, "3Inches", 1, true, 216.0},
      {"feet are no inches", kInchesUnitBoss, "3ft", 1, false, 0},
      {"inches alone", kInchesUnitBoss, "3", 0, true, 216.0},
      {"decimal inches read as inches", kInchesDecimalUnitBoss, "1.5in", 0, true, 108.0},
      {"millimeters", kMillimetersUnitBoss, "25.4mm", 1, true, 72.0},
      {"agates, short word", kAgatesUnitBoss, "14a", 1, true, 72.0},
      {"agates, word", kAgatesUnitBoss, "14 Agates", 0, true, 72.0},
      {"agates without a number", kAgatesUnitBoss, "ag", 0, false, 0},
      {"pixels", kPixelsUnitBoss, "5px", 1, true, 5.0},
      {"pixels without a number", kPixelsUnitBoss, "Pixels", 1, false, 0},
      {"points", kPointsUnitBoss, "12.5 pt", 0, true, 12.5},
      {"custom reads as points", kCustomUnitBoss, "7Points", 1, true, 7.0},
      {"a leading fraction", kMillimetersUnitBoss, ".5mm", 1, true, 72.0 * 0.5 / 25.4},
      {"a sign", kPixelsUnitBoss, "-4 px", 1, true, -4.0},
      {"nothing", kPixelsUnitBoss, "", 1, false, 0},
  };
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.name);
    // No row yields this value, so finding it afterwards proves that a refused text wrote nothing
    // to the output.
    RvReal points = -999.0;
    EXPECT_EQ(MakeUnit(c.cls)->Parse(Text(c.text), points, c.mode) != 0, c.accepted);
    EXPECT_DOUBLE_EQ(points, c.accepted ? c.points : -999.0);
  }
}

// Mode 1 takes the literal words whatever the language; other modes its translations.
TEST_F(UnitsTest, ParseModeChoosesLiteralOrTranslatedWords) {
  // From here the centimeter abbreviation translates to "zm". The fixture's TearDown sets the
  // locale back to "en", so later tests get English words again.
  UseMadeUpLanguage();
  InterfacePtr<IUnitOfMeasure> cm = MakeUnit(kCentimetersUnitBoss);
  const RvReal two = 56.69291338582677;
  struct Case {
    const char* text;
    int16 mode;
    bool accepted;
  };
  // Mode 1 takes "cm" and refuses "zm", and mode 0 does the reverse. Mode 7 stands for the other
  // values and behaves like 0.
  const Case cases[] = {{"2cm", 1, true}, {"2zm", 1, false}, {"2 zm", 0, true}, {"2cm", 0, false}, {"2zm", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in mode " + std::to_string(c.mode));
    RvReal points = 0.0;
    EXPECT_EQ(cm->Parse(Text(c.text), points, c.mode) != 0, c.accepted);
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(points, two);
    }
  }
  // Format has no mode and uses the translated template, so "^1 centimeterAbbr" becomes "^1 zm"
  // and 2 is shown as "2 zm".
  RvString out;
  cm->Format(2.0, out, nullptr);
  EXPECT_EQ(out.GetUTF8String(), "2 zm");
}

// The session's decimal separator is read with "." in numbers; formatting of single
// values keeps ".".
TEST_F(UnitsTest, NumbersTakeTheSessionsDecimalSeparator) {
  vlhost::SetDecimalSeparator(Text(","));
  RvReal points = 0.0;
  ASSERT_TRUE(MakeUnit(kPixelsUnitBoss)->Parse(Text("2,5px"), points, 1));
  EXPECT_DOUBLE_EQ(points, 2.5);
  // The point stays valid while the separator is a comma, so both spellings are read in the same
  // session.
  ASSERT_TRUE(MakeUnit(kPixelsUnitBoss)->Parse(Text("3.25"), points, 1));
  EXPECT_DOUBLE_EQ(points, 3.25);
  RvString out;
  MakeUnit(kPixelsUnitBoss)->Format(2.5, out, nullptr);
  EXPECT_EQ(out.GetUTF8String(), "2.5 px");
}

// Reaches the helpers that are called on CUnitOfMeasure and not through the interface. The cast is
// unchecked: the pointer must not be null, its implementation must derive from CUnitOfMeasure, and
// the reference holds only while the object lives.
CUnitOfMeasure& Base(const InterfacePtr<IUnitOfMeasure>& unit) { return static_cast<CUnitOfMeasure&>(*unit); }

TEST_F(UnitsTest, LeadingNumberIsRemovedWithTheWhiteSpaceAfterIt) {
  struct Case {
    const char* text;
    bool read;
    RvReal value;
    bool negative;
    const char* rest;  // nil: the string is null afterwards
  };
  // 400 nines exceed the largest double, about 1.8e308, and must be refused rather than read as
  // infinity. The string is declared before the table because a row keeps pointers into it.
  const std::string tooLong(400, '9');
  // The sign is reported apart from the value because zero can't carry it through a comparison:
  // "-0p4" gives 0 with the negative flag set, which lets a caller apply the minus to the 4. When
  // the number is all there was, the string ends up null; when nothing is read, it keeps its text.
  const Case cases[] = {
      {"3p6", true, 3.0, false, "p6"},
      {"-0p4", true, 0.0, true, "p4"},
      {"  12.5  cm ", true, 12.5, false, "cm"},
      {"12", true, 12.0, false, nullptr},
      {"12   ", true, 12.0, false, nullptr},
      {".5in", true, 0.5, false, "in"},
      {"3.", true, 3.0, false, nullptr},
      {"+4mm", true, 4.0, false, "mm"},
      {"p6", false, 0.0, false, "p6"},
      {"-", false, 0.0, false, "-"},
      {".", false, 0.0, false, "."},
      {tooLong.c_str(), false, 0.0, false, tooLong.c_str()},
  };
  InterfacePtr<IUnitOfMeasure> points = MakeUnit(kPointsUnitBoss);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text).substr(0, 20));
    RvString text = Text(c.text);
    // Both outputs start at -1, so the rows that fail also show that value and sign are set to 0
    // and not skipped.
    RvReal value = -1.0;
    int16 negative = -1;
    EXPECT_EQ(Base(points).EvaluateRemoveLeadingNumber(&text, &value, &negative) != 0, c.read);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(negative != 0, c.negative);
    if (c.rest) {
      EXPECT_EQ(text.GetUTF8String(), c.rest);
    } else {
      EXPECT_TRUE(text.IsNull());
    }
  }
  // The value and sign pointers may be null when only the removal matters, while a null text is
  // answered with false.
  RvString text = Text("8");
  EXPECT_TRUE(Base(points).EvaluateRemoveLeadingNumber(&text, nullptr, nullptr));
  EXPECT_FALSE(Base(points).EvaluateRemoveLeadingNumber(nullptr, nullptr, nullptr));
}

TEST_F(UnitsTest, FractionalPortionIsTheDigitsAfterThePoint) {
  struct Case {
    RvReal value;
    int32 decimals;
    int16 flag;
    const char* fraction;
  };
  // With the flag at 1 trailing zeros are dropped, with 0 they are kept: 1.2 to three decimals
  // gives "200". Rounding comes first, so 2.99999 becomes 3.000 and leaves nothing, and the sign
  // of -1.25 does not show in "25".
  const Case cases[] = {
      {2.5, 3, 1, "5"}, {2.99999, 3, 1, ""}, {1.2, 3, 0, "200"}, {-1.25, 2, 1, "25"}, {7.0, 0, 1, ""},
  };
  InterfacePtr<IUnitOfMeasure> points = MakeUnit(kPointsUnitBoss);
  for (const Case& c : cases) {
    RvString out = Text("stale");
    Base(points).FormatFractionalPortion(c.value, &out, c.decimals, c.flag);
    EXPECT_EQ(out.GetUTF8String(), c.fraction) << c.value;
  }
}

}  // namespace
