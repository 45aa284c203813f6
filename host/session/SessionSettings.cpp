// The session's settings that the color reference converter reads: kept in memory for the
// running session, each under its own interface ID with its own default.
#include "vellora/CRvUnknown.h"
#include "vellora/ISessionSetting.h"
#include "vlhost/HostImplementation.h"

namespace {

template <int32 kDefault>
class SessionSetting : public CRvUnknown<ISessionSetting> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetValue() const override { return fValue; }
  void SetValue(int32 value) override { fValue = value; }

 private:
  int32 fValue = kDefault;
};

using DeferredSwatchConversion = SessionSetting<0>;
using SwatchChangeMatch = SessionSetting<1>;
using NoColorSettingsQuestion = SessionSetting<0>;

constexpr ImplementationID kDeferredSwatchConversionImpl{0xf1510};
constexpr ImplementationID kSwatchChangeMatchImpl{0xf1511};
constexpr ImplementationID kNoColorSettingsQuestionImpl{0xf1512};

}  // namespace

VL_HOST_IMPLEMENTATION(DeferredSwatchConversion, kDeferredSwatchConversionImpl);
VL_HOST_IMPLEMENTATION(SwatchChangeMatch, kSwatchChangeMatchImpl);
VL_HOST_IMPLEMENTATION(NoColorSettingsQuestion, kNoColorSettingsQuestionImpl);
