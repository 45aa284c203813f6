// The session's color settings: engine, module, rendering intent, black-point
// compensation.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kColorSettingsIID{0xfd702};

class VL_API IColorSettings : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorSettingsIID;
  // Four-character codes ('lcms').
  virtual int32 GetEngineID() const = 0;
  virtual int32 GetModuleID() const = 0;
  // 0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute colorimetric.
  virtual int32 GetIntent() const = 0;
  virtual bool16 GetKptcFlag() const = 0;
};
