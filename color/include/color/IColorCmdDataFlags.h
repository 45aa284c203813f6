// The change mask of a color command: which fields its data sets (ColorCmdFlag bits).
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"

class IColorCmdDataFlags : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorCmdDataFlagsIID;

  // Bits are only ever added.
  virtual void AddFlags(const int32& mask) = 0;
  virtual bool16 TestFlags(const int32& mask) const = 0;
  virtual int32 GetFlags() const = 0;
  virtual ~IColorCmdDataFlags() = default;
};
