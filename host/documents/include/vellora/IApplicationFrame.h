// The application's main frame in system coordinates.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kApplicationFrameIID{0x144};

class IApplicationFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplicationFrameIID;
  virtual SysRect GetFrame() const = 0;
  virtual void SetFrame(const SysRect& frame) = 0;
};
