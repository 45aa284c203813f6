// Pixels: one point each.
#include <array>

#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

// Describes a unit equal to the point, so both conversions return their argument. Text goes
// through the single-value helpers of CUnitOfMeasure, with the template and words given here.
constexpr ImplementationID kPixelsImpl{0x1210};
constexpr int32 kDecimals = 3;
constexpr int32 kRulerNumber = 9;
constexpr std::array<CUnitOfMeasure::UnitWord, 3> kWords{{
    {"px", "pixelAbbr"},
    {"Pixel", "Pixel"},
    {"Pixels", "Pixels"},
}};

class Pixels : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Pixels", RvString::kNoTranslate);
  }
  // 12 pixels are 12 points whatever the points per inch in the settings, unlike picas, which
  // scale with that number.
  RvReal UnitsToPoints(const RvReal& units) const override { return units; }
  RvReal PointsToUnits(const RvReal& points) const override { return points; }
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override {
    FormatSingleValue(value, out, fraction, "^1 pixelAbbr", kDecimals);
  }
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override {
    return ParseSingleValue(text, points, mode, kWords);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  // The four flags added to the base ones put pixels on the settings' allowed lists for text, text
  // size, print and line; dropping one would make the settings refuse pixels for that kind.
  uint32 GetUnitFlags() const override {
    return CUnitOfMeasure::GetUnitFlags() | kUnitFlagText | kUnitFlagTextSize | kUnitFlagPrint | kUnitFlagLine;
  }
  ScriptID GetScriptEnum(int32) override { return kPixelsScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(Pixels, kPixelsImpl);
