// Millimeters: 72/25.4 points each.
#include <array>

#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

// Describes a unit with a constant ratio to points. The conversions are plain arithmetic, while
// Format and Parse hand the text work to the single-value helpers of CUnitOfMeasure, supplying
// this unit's template and words.
constexpr ImplementationID kMillimetersImpl{0x1207};
constexpr int32 kDecimals = 3;
constexpr int32 kRulerNumber = 5;
constexpr std::array<CUnitOfMeasure::UnitWord, 3> kWords{{
    {"mm", "millimeterAbbr"},
    {"Millimeter", "Millimeter"},
    {"Millimeters", "Millimeters"},
}};

class Millimeters : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Millimeters", RvString::kNoTranslate);
  }
  // 25.4 units give 72.0 * 25.4 / 25.4 = 72 points, and PointsToUnits turns 72 back into 25.4; the
  // two must stay exact inverses.
  RvReal UnitsToPoints(const RvReal& units) const override { return 72.0 * units / 25.4; }
  RvReal PointsToUnits(const RvReal& points) const override { return 25.4 * points / 72.0; }
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override {
    FormatSingleValue(value, out, fraction, "^1 millimeterAbbr", kDecimals);
  }
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override {
    return ParseSingleValue(text, points, mode, kWords);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  // The unit settings allow a unit for a kind only if it has that kind's flag. The print flag
  // matters here because millimeters are the settings' print fallback.
  uint32 GetUnitFlags() const override { return CUnitOfMeasure::GetUnitFlags() | kUnitFlagPrint | kUnitFlagLine; }
  ScriptID GetScriptEnum(int32) override { return kMillimetersScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(Millimeters, kMillimetersImpl);
