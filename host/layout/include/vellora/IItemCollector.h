// Collects the page items of a spread into a UID list: its hierarchy children, with the
// items of each of its layers in place of the layer.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kItemCollectorIID{0x208};

class VL_API IItemCollector : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemCollectorIID;

  // Appends the items start .. start + count - 1 (clamped to those there are) to out, in
  // order; nothing when out is bound to another database. flags is reserved (0).
  virtual void CollectItems(int32 start, int32 count, UIDList& out, int32 flags) = 0;
};
