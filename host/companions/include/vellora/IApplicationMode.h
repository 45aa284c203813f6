// The mode the application runs in, as the application object reports it (1 until set).
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kApplicationModeIID{0xfde24};

class VL_API IApplicationMode : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplicationModeIID;
  virtual int32 GetMode() const = 0;
  virtual void SetMode(int32 mode) = 0;
};
