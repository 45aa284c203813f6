// The bounds of a page item that has no path (a frame, a placed image), which the
// page-bounds utility answers for it.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kItemBoundsIID{0xfda10};

class VL_API IItemBounds : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemBoundsIID;
  virtual RvRect GetBounds() const = 0;
  virtual void SetBounds(const RvRect& bounds) = 0;
};
