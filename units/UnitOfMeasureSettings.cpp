// The unit settings of a workspace: the unit of each kind of measurement, limited to the
// units allowed for it, and the X and Y values, the increment and the points per inch.
#include <algorithm>
#include <array>
#include <cmath>

#include "plugin/ImplementationFactory.h"
#include "units/IMeasurementSystem.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"

namespace {

// Keeps six unit choices and four numbers for a workspace. The constructor starts from built-in
// defaults, then goes through the session's measurement system to pick defaults by name and to
// fill one list of allowed units per kind. Getters pass the stored unit through that list, and the
// cached positions are the index of the resulting unit in the measurement system. The single
// setters ignore what they cannot take and call PreDirty just before a real change, while reading
// from a stream replaces everything or nothing.
constexpr ImplementationID kUnitOfMeasureSettingsImpl{0x1202};
constexpr RvReal kTolerance = 1e-8;
// A quarter millimeter, as the settings have always stored it.
constexpr RvReal kMetricIncrement = 0.70866141732283;

// These values index kKinds, fUnits, fPositions and fAllowed, and their order is also that of the
// units in the stored record, so reordering them would misread saved settings. kKindCount sizes
// the arrays and must stay last.
enum Kind : std::size_t { kX, kY, kText, kTextSize, kPrint, kLine, kKindCount };

struct KindInfo {
  ClassID defaultUnit;  // also the fallback
  // The translation of this key is compared with the unit names, so a translation can choose a
  // different default unit.
  const char* defaultKey;
  // A unit is allowed for the kind if its GetUnitFlags has this bit.
  uint32 flag;
};
constexpr std::array<KindInfo, kKindCount> kKinds{{
    {kPicasUnitBoss, "DefaultXUnitOfMeasure", kUnitFlagX},
    {kPicasUnitBoss, "DefaultYUnitOfMeasure", kUnitFlagY},
    {kPointsUnitBoss, "DefaultTextUnitOfMeasure", kUnitFlagText},
    {kPointsUnitBoss, "DefaultTextSizeUnitOfMeasure", kUnitFlagTextSize},
    {kMillimetersUnitBoss, "DefaultPrintUnitOfMeasure", kUnitFlagPrint},
    {kPointsUnitBoss, "DefaultLineUnitOfMeasure", kUnitFlagLine},
}};

// Grouped so that reading can fill a separate copy and take it over in one assignment.
struct Values {
  RvReal xValue = 12.0;
  RvReal yValue = 12.0;
  RvReal increment = 1.0;
  RvReal pointsPerInch = 72.0;
};

InterfacePtr<IMeasurementSystem> SessionMeasurementSystem() {
  return InterfacePtr<IMeasurementSystem>(GetExecutionContextSession(), UseDefaultIID());
}

// Setting 12.000000001 over 12 differs by 1e-9, below the tolerance, and so does not mark the
// settings as changed.
bool Differs(RvReal stored, RvReal value) { return std::fabs(stored - value) >= kTolerance; }
// Picas divide by this number, so it must be finite and above zero.
bool IsValidPointsPerInch(RvReal value) { return std::isfinite(value) && value > 0.0; }

class UnitOfMeasureSettings : public CRvUnknown<IUnitOfMeasureSettings> {
 public:
  explicit UnitOfMeasureSettings(IRvUnknown* boss) : CRvUnknown(boss) {
    for (std::size_t k = 0; k < kKindCount; ++k) fUnits[k] = kKinds[k].defaultUnit;
    // -1 means not looked up yet; Position fills the entry in when it is first asked for.
    fPositions.fill(-1);
    TakeDefaultsFromMeasurementSystem();
  }

  void SetAllUnits(const ClassID& x, const ClassID& y, const ClassID& text, const ClassID& textSize,
                   const ClassID& print, const ClassID& line, const RvReal& xValue, const RvReal& yValue,
                   const RvReal& increment, const RvReal& pointsPerInch) override {
    // Called before the first write, and unconditionally: unlike the single setters, this method
    // does not compare old and new. The units are also stored without a check against the allowed
    // lists, so a unit that is not allowed stays in fUnits while the getter answers the kind's
    // fallback.
    PreDirty(kInvalidImpl, kTrue);
    fUnits = {x, y, text, textSize, print, line};
    ResolveAllPositions();
    // A value that no setter would take keeps the stored one.
    if (std::isfinite(xValue)) fValues.xValue = xValue;
    if (std::isfinite(yValue)) fValues.yValue = yValue;
    if (std::isfinite(increment)) fValues.increment = increment;
    if (IsValidPointsPerInch(pointsPerInch)) fValues.pointsPerInch = pointsPerInch;
  }

  void SetXUnit(const ClassID& unit) override { SetUnit(kX, unit); }
  ClassID GetXUnit() override { return EffectiveUnit(kX); }
  int32 GetXUnitIndex() override { return Position(kX); }
  void SetYUnit(const ClassID& unit) override { SetUnit(kY, unit); }
  ClassID GetYUnit() override { return EffectiveUnit(kY); }
  int32 GetYUnitIndex() override { return Position(kY); }
  void SetTextUnit(const ClassID& unit) override { SetUnit(kText, unit); }
  ClassID GetTextUnit() override { return EffectiveUnit(kText); }
  int32 GetTextUnitIndex() override { return Position(kText); }
  void SetTextSizeUnit(const ClassID& unit) override { SetUnit(kTextSize, unit); }
  ClassID GetTextSizeUnit() override { return EffectiveUnit(kTextSize); }
  int32 GetTextSizeUnitIndex() override { return Position(kTextSize); }
  void SetPrintUnit(const ClassID& unit) override { SetUnit(kPrint, unit); }
  ClassID GetPrintUnit() override { return EffectiveUnit(kPrint); }
  int32 GetPrintUnitIndex() override { return Position(kPrint); }
  void SetLineUnit(const ClassID& unit) override { SetUnit(kLine, unit); }
  ClassID GetLineUnit() override { return EffectiveUnit(kLine); }
  int32 GetLineUnitIndex() override { return Position(kLine); }

  void SetXValue(const RvReal& value) override { SetValue(fValues.xValue, value); }
  RvReal GetXValue() override { return fValues.xValue; }
  void SetYValue(const RvReal& value) override { SetValue(fValues.yValue, value); }
  RvReal GetYValue() override { return fValues.yValue; }
  void SetIncrement(const RvReal& value) override { SetValue(fValues.increment, value); }
  RvReal GetIncrement() override { return fValues.increment; }
  void SetPointsPerInch(const RvReal& value) override {
    if (IsValidPointsPerInch(value)) SetValue(fValues.pointsPerInch, value);
  }
  RvReal GetPointsPerInch() override { return fValues.pointsPerInch; }

  void ReadWrite(IRvStream* stream, ImplementationID) override {
    if (!stream) return;
    if (!stream->IsReading()) {
      Transfer(stream, fUnits, fValues);
      return;
    }
    // Read aside: damaged data leaves the settings as they were.
    std::array<ClassID, kKindCount> units{};
    Values values;
    Transfer(stream, units, values);
    // After a failed transfer the copies may be only partly filled, so the error is looked at
    // before their values.
    if (stream->GetError() != kStreamOK) return;
    const bool sane = std::isfinite(values.xValue) && std::isfinite(values.yValue) &&
                      std::isfinite(values.increment) && IsValidPointsPerInch(values.pointsPerInch);
    if (!sane) {
      // The transfer itself succeeded, so the caller learns only through this error that the
      // record was refused, for example for a points per inch of 0.
      stream->SetError(kStreamBadData);
      return;
    }
    fUnits = units;
    fValues = values;
    // Positions are not in the record, and the cached ones belong to the units just replaced.
    ResolveAllPositions();
  }

 private:
  // Serves both directions, as the stream writes from or reads into the same arguments. The
  // sequence is the stored format: six units in the order of Kind, then the four numbers.
  static void Transfer(IRvStream* stream, std::array<ClassID, kKindCount>& units, Values& values) {
    for (ClassID& unit : units) stream->XferID(unit);
    stream->XferRealNumber(values.xValue);
    stream->XferRealNumber(values.yValue);
    stream->XferRealNumber(values.increment);
    stream->XferRealNumber(values.pointsPerInch);
  }

  // The units whose names the translated default keys give become the defaults; every
  // unit joins the allowed lists of the kinds its flags name.
  void TakeDefaultsFromMeasurementSystem() {
    InterfacePtr<IMeasurementSystem> system = SessionMeasurementSystem();
    // Without a measurement system the allowed lists stay empty; the unit getters then answer the
    // fallbacks and SetUnit takes no unit.
    if (!system) return;
    std::array<RvString, kKindCount> defaultNames;
    for (std::size_t k = 0; k < kKindCount; ++k) {
      defaultNames[k].SetKey(kKinds[k].defaultKey, RvString::kDontTranslateDuringCall);
      defaultNames[k].Translate();
    }
    const int32 count = system->GetUnitCount();
    for (int32 i = 0; i < count; ++i) {
      InterfacePtr<IUnitOfMeasure> unit(system->QueryUnit(i));
      if (!unit) continue;
      RvString name;
      unit->GetName(name);
      name.SetTranslatable(kFalse);
      const ClassID cls = GetClass(unit.get());
      const uint32 flags = unit->GetUnitFlags();
      for (std::size_t k = 0; k < kKindCount; ++k) {
        // When no name matches, the built-in default from the constructor stays. A match is stored
        // even if the unit lacks the kind's flag, in which case the getter still answers the
        // fallback.
        if (name == defaultNames[k]) fUnits[k] = cls;
        if (flags & kKinds[k].flag) fAllowed[k].push_back(cls);
      }
    }
    // Runs after the loop, when the X default is final; the Y unit has no say. The increment is in
    // points: 72 * 0.25 / 25.4 is about 0.70866.
    if (fUnits[kX] == kMillimetersUnitBoss || fUnits[kX] == kCentimetersUnitBoss) fValues.increment = kMetricIncrement;
  }

  bool IsAllowed(std::size_t kind, ClassID unit) const {
    return std::find(fAllowed[kind].begin(), fAllowed[kind].end(), unit) != fAllowed[kind].end();
  }

  // What the getter answers: the stored unit when allowed, else the kind's fallback.
  ClassID EffectiveUnit(std::size_t kind) const {
    // Filtering on reading leaves the stored unit intact, so it is still written back to the
    // stream as it was. The fallback is answered without being looked up in the list.
    return IsAllowed(kind, fUnits[kind]) ? fUnits[kind] : kKinds[kind].defaultUnit;
  }

  // The position always names the unit that the getter answers.
  int32 Position(std::size_t kind) {
    // IndexOfUnit also answers -1 for a unit it does not know, so such a result is not kept as an
    // answer and the search is repeated on the next call.
    if (fPositions[kind] != -1) return fPositions[kind];
    InterfacePtr<IMeasurementSystem> system = SessionMeasurementSystem();
    if (!system) return -1;
    fPositions[kind] = static_cast<int16>(system->IndexOfUnit(EffectiveUnit(kind)));
    return fPositions[kind];
  }

  void ResolveAllPositions() {
    InterfacePtr<IMeasurementSystem> system = SessionMeasurementSystem();
    // Without a measurement system the positions go back to -1, which lets Position try again
    // later.
    for (std::size_t k = 0; k < kKindCount; ++k)
      fPositions[k] = system ? static_cast<int16>(system->IndexOfUnit(EffectiveUnit(k))) : int16{-1};
  }

  void SetUnit(std::size_t kind, const ClassID& unit) {
    // Both refusals come before PreDirty, so they leave the settings unmarked. The comparison is
    // with the stored unit, not with the fallback that the getter may be answering.
    if (unit == fUnits[kind] || !IsAllowed(kind, unit)) return;
    InterfacePtr<IMeasurementSystem> system = SessionMeasurementSystem();
    PreDirty(kInvalidImpl, kTrue);
    fUnits[kind] = unit;
    // The unit has just passed the allowed check, so it is what the getter will answer and its
    // index can be cached directly.
    fPositions[kind] = system ? static_cast<int16>(system->IndexOfUnit(unit)) : int16{-1};
  }

  void SetValue(RvReal& stored, const RvReal& value) {
    // Infinity would count as a difference from any finite number, so it has to be turned away
    // separately.
    if (!std::isfinite(value) || !Differs(stored, value)) return;
    PreDirty(kInvalidImpl, kTrue);
    stored = value;
  }

  std::array<ClassID, kKindCount> fUnits{};
  std::array<int16, kKindCount> fPositions{};
  Values fValues;
  // Filled once by the constructor, in the order of the measurement system, and not part of the
  // stored record.
  std::array<Q7Vector<ClassID>, kKindCount> fAllowed;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(UnitOfMeasureSettings, kUnitOfMeasureSettingsImpl);
