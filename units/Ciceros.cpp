// Ciceros: 12.7878751998 points each.
#include "TwoPartUnit.h"
#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

constexpr ImplementationID kCicerosImpl{0x1209};
constexpr int32 kRulerNumber = 7;
// Both conversions use this one constant, so a change here keeps them inverse to each other.
constexpr RvReal kPointsPerCicero = 12.7878751998;

class Ciceros : public TwoPartUnit {
 public:
  using TwoPartUnit::TwoPartUnit;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Ciceros", RvString::kNoTranslate);
  }
  RvReal UnitsToPoints(const RvReal& units) const override { return kPointsPerCicero * units; }
  RvReal PointsToUnits(const RvReal& points) const override { return points / kPointsPerCicero; }
  // A quarter cicero is three of the twelfths that the second part counts.
  RvReal GetSmallIncrement() const override { return 0.25; }
  RvReal GetLargeIncrement() const override { return 1.0; }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  uint32 GetUnitFlags() const override { return CUnitOfMeasure::GetUnitFlags() | kUnitFlagPrint; }
  ScriptID GetScriptEnum(int32) override { return kCicerosScriptID; }

 protected:
  // Supplies only the template and words; the base class does the formatting and parsing with
  // them. The form is static because a reference to it is returned and must outlive the call.
  const TextForm& GetTextForm() const override {
    static constexpr TextForm kForm{"^1ciceroAbbr^2", {"c", "ciceroAbbr"}, {"Cicero", "Cicero"},
                                    {"Ciceros", "Ciceros"}};
    return kForm;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(Ciceros, kCicerosImpl);
