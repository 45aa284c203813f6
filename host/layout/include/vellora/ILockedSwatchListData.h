// Keyed values of an object: an image resource's flags (key 0x1701: bit 0, not to be
// cropped; bit 1, not to be downsampled) and its resolution (key 0x6c, 16.16 fixed point).
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kLockedSwatchListDataIID{0x1707};
constexpr uint32 kResourceFlagsKey = 0x1701;
constexpr uint32 kResourceResolutionKey = 0x6c;

class VL_API ILockedSwatchListData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLockedSwatchListDataIID;
  // 0 for a key never set.
  virtual uint32 GetFlags(uint32 key) const = 0;
  virtual void SetFlags(uint32 key, uint32 value) = 0;
};
