// The graphics-library color space of a color swatch, built once and handed out again
// while the spaces of the swatches it was built from stay the same.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Rpx.h"

constexpr RvIID kPrivateColorSpaceCacheIID{0x1f1f};

class IPrivateColorSpaceCache : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateColorSpaceCacheIID;
  // Lent: the cache keeps its reference; a caller that keeps the space takes its own.
  // Nil without color management or when no space can be made.
  virtual RpxColorSpaceHandle GetColorSpace() = 0;
  virtual bool16 IsValid() = 0;
  // Drops the space; the next request builds it again.
  virtual void Invalidate() = 0;
  virtual ~IPrivateColorSpaceCache() = default;
};
