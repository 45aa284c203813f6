// What a spread gives for walking its page items: their count and their collector.
#include <algorithm>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/ISpread.h"
#include "vellora/ITargetItems.h"
#include "vlhost/HostImplementation.h"

namespace {

// Counts a spread's page items and hands out any run of them as UIDs. Both classes build the list
// anew through SpreadPageItems on each call, so the count and the collector's positions agree as
// long as the hierarchy does not change between the calls. QueryItemCollector asks its own object
// for the collector, so both read the same spread.
constexpr ImplementationID kSpreadTargetItemsImpl{0xf1204};
constexpr ImplementationID kSpreadItemCollectorImpl{0xf1205};

// A spread's page items, front to back as stored: its hierarchy children, each layer
// among them standing for the items on it.
std::vector<UID> SpreadPageItems(const IRvUnknown* spread) {
  std::vector<UID> items;
  IDataBase* db = ::GetDataBase(spread);
  InterfacePtr<IHierarchy> hierarchy(spread, kHierarchyIID);
  if (!db || !hierarchy) return items;
  for (int32 n = 0; n < hierarchy->GetChildCount(); ++n) {
    const UID child = hierarchy->GetChildUID(n);
    // A layer gives its direct children in its own place, one level down: a layer holding a and b
    // followed by a loose item c gives a, b, c.
    if (db->GetClass(child) != kSpreadLayerBoss) {
      items.push_back(child);
      continue;
    }
    InterfacePtr<IHierarchy> layer(static_cast<IHierarchy*>(db->Instantiate(child, kHierarchyIID)));
    for (int32 i = 0; layer && i < layer->GetChildCount(); ++i) items.push_back(layer->GetChildUID(i));
  }
  return items;
}

class SpreadTargetItems : public CRvUnknown<ITargetItems> {
 public:
  using CRvUnknown::CRvUnknown;

  IItemCollector* QueryItemCollector(RvIID collectorIID, RvIID collection) const override {
    if (collectorIID != kItemCollectorIID || collection != kSpreadPageItemsIID) return nullptr;
    return static_cast<IItemCollector*>(QueryInterface(kItemCollectorIID));
  }

  int32 GetItemCount() const override { return static_cast<int32>(SpreadPageItems(this).size()); }
};
VL_HOST_IMPLEMENTATION(SpreadTargetItems, kSpreadTargetItemsImpl);

class SpreadItemCollector : public CRvUnknown<IItemCollector> {
 public:
  using CRvUnknown::CRvUnknown;

  void CollectItems(int32 start, int32 count, UIDList& out, int32) override {
    IDataBase* db = ::GetDataBase(this);
    // UIDs have meaning within their own database, so a list made for another one is left as it
    // came.
    if (!db || out.GetDataBase() != db) return;
    const std::vector<UID> items = SpreadPageItems(this);
    const int32 first = std::max<int32>(start, 0);
    const int32 total = static_cast<int32>(items.size());
    // The sum is made in 64 bits so that a large start plus count cannot wrap. With 10 items,
    // start 8 and count 5 give min(13, 10) = 10, so items 8 and 9 are appended; a start past the
    // end leaves last below first and the loop does not run.
    const int32 last = count <= 0 ? first : static_cast<int32>(std::min<int64>(int64{first} + count, total));
    for (int32 n = first; n < last; ++n) out.Append(items[static_cast<std::size_t>(n)]);
  }
};
VL_HOST_IMPLEMENTATION(SpreadItemCollector, kSpreadItemCollectorImpl);

}  // namespace
