// The data of the command that crops and downsamples the placed images of its item list.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kImageOptimizeCmdDataIID{0x170f};
constexpr ClassID kImageOptimizeCmdBoss{0x1788};

class VL_API IImageOptimizeCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kImageOptimizeCmdDataIID;
  // The optimize options: 0x1 crop, 0x2 downsample.
  virtual void SetOptions(uint32 options) = 0;
  virtual uint32 GetOptions() const = 0;
};
