// A window's frame and its own settings.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kViewFrameIID{0x601};

class IViewFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kViewFrameIID;
  virtual RvRect GetBounds() const = 0;
  virtual int32 GetWindowSetting() const = 0;
  virtual bool16 GetWindowFlag() const = 0;
};
