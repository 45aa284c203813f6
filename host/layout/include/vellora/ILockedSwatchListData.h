// The swatches a page item holds locked, and keyed values of an object. One interface under
// three IDs: path items answer it under 0x6604, groups and generic items under 0x2503,
// image items under 0x1707, where an image resource answers its keyed values (key 0x1701:
// bit 0, not to be cropped; bit 1, not to be downsampled; key 0x6c, its resolution in
// 16.16 fixed point). An object of one meaning answers the other's neutral values.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kLockedSwatchListDataIID{0x1707};
constexpr RvIID kPathLockedSwatchListIID{0x6604};
constexpr RvIID kGroupLockedSwatchListIID{0x2503};
constexpr uint32 kResourceFlagsKey = 0x1701;
constexpr uint32 kResourceResolutionKey = 0x6c;

class VL_API ILockedSwatchListData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLockedSwatchListDataIID;
  // 0 for a key never set.
  virtual uint32 GetFlags(uint32 key) const = 0;
  virtual void SetFlags(uint32 key, uint32 value) = 0;

  // The item's locked swatches, of the item's database, in the order set (a swatch may
  // stand more than once); nil when it holds none. The list stays the item's: it lives
  // until the next change.
  virtual const UIDList* GetLockedSwatches() const = 0;
  // Replaces the list (an empty list clears it); kInvalidUID entries are left out.
  // Stored with the item, the swatches as references.
  virtual void SetLockedSwatches(const UIDList& swatches) = 0;
};
