// Agates: 72/14 points each.
#include <array>

#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

constexpr ImplementationID kAgatesImpl{0x120f};
constexpr int32 kDecimals = 4;
constexpr int32 kRulerNumber = 8;
// Each entry pairs the literal word, matched in mode 1, with the key whose translation is matched
// in the other modes.
constexpr std::array<CUnitOfMeasure::UnitWord, 4> kWords{{
    {"ag", "agateAbbr"},
    {"a", "agateAbbr2"},
    {"Agate", "Agate"},
    {"Agates", "Agates"},
}};

class Agates : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Agates", RvString::kNoTranslate);
  }
  // Multiplying before dividing keeps whole results exact: 14 agates are 72 * 14 = 1008, and 1008
  // / 14 is 72. The reverse follows the same order.
  RvReal UnitsToPoints(const RvReal& units) const override { return 72.0 * units / 14.0; }
  RvReal PointsToUnits(const RvReal& points) const override { return 14.0 * points / 72.0; }
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override {
    FormatSingleValue(value, out, fraction, "^1 agateAbbr", kDecimals);
  }
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override {
    return ParseSingleValue(text, points, mode, kWords);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  // Adds the print bit to the base class's flags; returning the bit alone would lose the others.
  uint32 GetUnitFlags() const override { return CUnitOfMeasure::GetUnitFlags() | kUnitFlagPrint; }
  ScriptID GetScriptEnum(int32) override { return kAgatesScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(Agates, kAgatesImpl);
