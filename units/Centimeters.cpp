// Centimeters: 72/2.54 points each.
#include <array>

#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

constexpr ImplementationID kCentimetersImpl{0x1208};
constexpr int32 kDecimals = 4;
constexpr int32 kRulerNumber = 6;
// The first string is the word for mode 1 and the second the key for translated modes, so a
// language may replace "cm" without changing what mode 1 reads.
constexpr std::array<CUnitOfMeasure::UnitWord, 3> kWords{{
    {"cm", "centimeterAbbr"},
    {"Centimeter", "Centimeter"},
    {"Centimeters", "Centimeters"},
}};

class Centimeters : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Centimeters", RvString::kNoTranslate);
  }
  // The order of operations decides the last bits of the result: 2 cm is 144 / 2.54, and the unit
  // tests compare that double exactly.
  RvReal UnitsToPoints(const RvReal& units) const override { return 72.0 * units / 2.54; }
  RvReal PointsToUnits(const RvReal& points) const override { return 2.54 * points / 72.0; }
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override {
    // The template is itself a translation key, and "^1" marks where the number goes.
    FormatSingleValue(value, out, fraction, "^1 centimeterAbbr", kDecimals);
  }
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override {
    return ParseSingleValue(text, points, mode, kWords);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  uint32 GetUnitFlags() const override { return CUnitOfMeasure::GetUnitFlags() | kUnitFlagPrint; }
  ScriptID GetScriptEnum(int32) override { return kCentimetersScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(Centimeters, kCentimetersImpl);
