// Inches: 72 points each.
#include "Inches.h"

#include <array>

#include "plugin/ImplementationFactory.h"

namespace {

constexpr ImplementationID kInchesImpl{0x1205};
constexpr int32 kDecimals = 4;
constexpr int32 kRulerNumber = 3;
// The double quote is a unit word too, so 3" reads as 3 inches, or 216 points.
constexpr std::array<CUnitOfMeasure::UnitWord, 5> kWords{{
    {"in", "inchAbbr"},
    {"i", "inchAbbr2"},
    {"\"", "inchAbbr3"},
    {"Inch", "Inch"},
    {"Inches", "Inches"},
}};

}  // namespace

void Inches::GetName(RvString& name) {
  name.Clear();
  // The name is stored as a key and not translated here, unlike the fixed names of agates and
  // centimeters, so a caller that shows it has to translate it first.
  name.SetKey("Inches", RvString::kDontTranslateDuringCall);
}

RvReal Inches::UnitsToPoints(const RvReal& units) const { return 72.0 * units; }
RvReal Inches::PointsToUnits(const RvReal& points) const { return points / 72.0; }

void Inches::Format(const RvReal& value, RvString& out, RvString* fraction) const {
  FormatSingleValue(value, out, fraction, "^1 inchAbbr", kDecimals);
}

bool16 Inches::Parse(const RvString& text, RvReal& points, int16 mode) {
  // States the rest test explicitly, where agates and centimeters rely on the default argument.
  return ParseSingleValue(text, points, mode, kWords, RestTest::kEmpty);
}

// The steps are in inches: a sixteenth is 4.5 points and a quarter is 18.
RvReal Inches::GetSmallIncrement() const { return 0.0625; }
RvReal Inches::GetLargeIncrement() const { return 0.25; }
RulerResourceRef Inches::GetRulerResource() { return MakeRulerResource(kRulerNumber); }
uint32 Inches::GetUnitFlags() const { return CUnitOfMeasure::GetUnitFlags() | kUnitFlagPrint; }
ScriptID Inches::GetScriptEnum(int32) { return kInchesScriptID; }

QUIRE_IMPLEMENTATION(Inches, kInchesImpl);
