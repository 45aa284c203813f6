// Picas: twelve points each at 72 points per inch, scaled with the points per inch of
// the unit settings in force.
#include <cmath>

#include "TwoPartUnit.h"
#include "plugin/ImplementationFactory.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/IActiveContext.h"
#include "vellora/Preferences.h"

namespace {

constexpr ImplementationID kPicasImpl{0x1204};
constexpr int32 kRulerNumber = 2;
constexpr RvReal kPointsPerInchOfTwelvePointPicas = 72.0;

// The points per inch of the settings in force: those of the session's active context
// (the front document's, else the session workspace's), 72 when none apply.
RvReal CurrentPointsPerInch() {
  InterfacePtr<IUnitOfMeasureSettings> settings(
      static_cast<IUnitOfMeasureSettings*>(QueryPreferences(kUnitOfMeasureSettingsIID, GetActiveContext())));
  const RvReal pointsPerInch = settings ? settings->GetPointsPerInch() : kPointsPerInchOfTwelvePointPicas;
  // Stored settings never hold anything else, but a pica must stay a finite length.
  return std::isfinite(pointsPerInch) && pointsPerInch > 0.0 ? pointsPerInch : kPointsPerInchOfTwelvePointPicas;
}

class Picas : public TwoPartUnit {
 public:
  using TwoPartUnit::TwoPartUnit;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Picas", RvString::kNoTranslate);
  }
  RvReal UnitsToPoints(const RvReal& units) const override {
    const RvReal factor = kPointsPerInchOfTwelvePointPicas / CurrentPointsPerInch();
    return factor * units * 12.0;
  }
  RvReal PointsToUnits(const RvReal& points) const override {
    const RvReal factor = CurrentPointsPerInch() / kPointsPerInchOfTwelvePointPicas;
    return factor * points / 12.0;
  }
  RvReal GetSmallIncrement() const override { return 1.0 / 12.0; }
  RvReal GetLargeIncrement() const override { return 1.0; }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  ScriptID GetScriptEnum(int32) override { return kPicasScriptID; }

 protected:
  const TextForm& GetTextForm() const override {
    static constexpr TextForm kForm{"^1picaAbbr^2", {"p", "picaAbbr"}, {"Pica", "Pica"}, {"Picas", "Picas"}};
    return kForm;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(Picas, kPicasImpl);
