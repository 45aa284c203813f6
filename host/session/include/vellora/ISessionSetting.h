// Settings of the session that other plug-ins answer for a host: one value each, under its
// own interface ID on the session. The color reference converter reads them as flags.
#pragma once
#include "vellora/IRvUnknown.h"

// True: a copy whose values want converting to its target's color settings is made as it
// is, and the conversion is scheduled for after the copy; the question is never asked.
constexpr RvIID kDeferredSwatchConversionIID{0x7501};
// 0: a same-named swatch in the target is changed to match the arriving one; any other
// value (the default, 1) leaves the resolution to its ordinary mode.
constexpr RvIID kSwatchChangeMatchIID{0x1001a};
// True: the question about color settings is not asked during a conversion.
constexpr RvIID kNoColorSettingsQuestionIID{0x1f28};

class VL_API ISessionSetting : public IRvUnknown {
 public:
  virtual int32 GetValue() const = 0;
  virtual void SetValue(int32 value) = 0;

  bool16 GetFlag() const { return GetValue() != 0 ? kTrue : kFalse; }
  void SetFlag(bool16 flag) { SetValue(flag ? 1 : 0); }
};
