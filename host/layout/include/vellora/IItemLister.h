// The item lister (a utility): the items of a target's collection as records that name
// each item and its class, so a walker can pick the kinds it wants without instantiating
// every item.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

class ITargetItems;

constexpr RvIID kItemListerIID{0x28a};

// Three 32-bit words, as callers lay them out.
struct ItemListRecord {
  uint32 unused = 0;
  UID uid;
  ClassID cls;
};
static_assert(sizeof(ItemListRecord) == 12);

class VL_API IItemLister : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemListerIID;

  // Appends one record per item start .. start + count - 1 of the target's page items
  // (clamped to those there are), in the collector's order. Nothing for a nil target or
  // one that gives no page-item collector. flags is reserved (0).
  virtual void ListItems(ITargetItems* target, int32 start, int32 count, Q7Vector<ItemListRecord>& records,
                         int32 flags) = 0;
};
