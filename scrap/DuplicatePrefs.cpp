// The duplicate offsets: 12 points each, or one centimeter when the horizontal unit in
// force at creation is metric.
#include <cmath>

#include "plugin/ImplementationFactory.h"
#include "scrap/IDuplicatePrefs.h"
#include "scrap/ScrapIDs.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IActiveContext.h"
#include "vellora/IRvStream.h"
#include "vellora/Preferences.h"

namespace {

constexpr RvReal kOffsetTolerance = 1e-8;

class DuplicatePrefs : public CRvUnknown<IDuplicatePrefs> {
 public:
  explicit DuplicatePrefs(IRvUnknown* boss) : CRvUnknown(boss) {
    // The units of what is being worked on now: the front document's, else the session's.
    InterfacePtr<IUnitOfMeasureSettings> settings(
        static_cast<IUnitOfMeasureSettings*>(QueryPreferences(kUnitOfMeasureSettingsIID, GetActiveContext())));
    if (!settings) return;
    const ClassID x = settings->GetXUnit();
    if (x == kMillimetersUnitBoss || x == kCentimetersUnitBoss)
      fHorizontal = fVertical = kMetricDuplicateOffset;
  }

  void SetHorizontalOffset(const RvReal& offset) override { Change(fHorizontal, offset); }
  RvReal GetHorizontalOffset() override { return fHorizontal; }
  void SetVerticalOffset(const RvReal& offset) override { Change(fVertical, offset); }
  RvReal GetVerticalOffset() override { return fVertical; }

  void ReadWrite(IRvStream* stream, ImplementationID) override {
    stream->XferRealNumber(fHorizontal);
    stream->XferRealNumber(fVertical);
  }

 private:
  // A value within the tolerance keeps the stored one; a value that is not a number is
  // always a change.
  void Change(RvReal& field, RvReal value) {
    const RvReal difference = std::fabs(value - field);
    if (!std::isnan(difference) && difference < kOffsetTolerance) return;
    PreDirty(kDuplicatePrefsImpl, kTrue);
    field = value;
  }

  RvReal fHorizontal = kDefaultDuplicateOffset;
  RvReal fVertical = kDefaultDuplicateOffset;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DuplicatePrefs, kDuplicatePrefsImpl);
