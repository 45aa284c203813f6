// What a rendering object asks of the host for the tint to install: a text run or an
// object that knows the tint of its fill (true) or its stroke (false).
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

class ITintSource {
 public:
  virtual RvReal GetTint(bool16 fill) = 0;
  virtual ~ITintSource() = default;
};
