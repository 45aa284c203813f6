// The host's data of one install: the tint to install at, as the caller worked it out.
#pragma once
#include "vellora/RvGeometry.h"

class RenderingObjectInstallData {
 public:
  explicit RenderingObjectInstallData(RvReal tint = 100.0) : fTint(tint) {}
  virtual RvReal GetTint() const { return fTint; }
  virtual ~RenderingObjectInstallData() = default;

 private:
  RvReal fTint;
};
