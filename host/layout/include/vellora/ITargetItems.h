// What a spread offers for walking its page items: their count and a collector for them.
#pragma once
#include "vellora/IItemCollector.h"

constexpr RvIID kTargetItemsIID{0x202};
// The collection of a spread's page items, the one kind of collection a spread gives.
constexpr RvIID kSpreadPageItemsIID{0x215};

class VL_API ITargetItems : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTargetItemsIID;

  // A collector answering collectorIID for the collection `collection`, with a reference
  // added; nil for a pair the target does not give (only kItemCollectorIID with
  // kSpreadPageItemsIID on a spread).
  virtual IItemCollector* QueryItemCollector(RvIID collectorIID, RvIID collection) const = 0;
  // The number of items the collector can give.
  virtual int32 GetItemCount() const = 0;
};
