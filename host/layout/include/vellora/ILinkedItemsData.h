// The page items linked to an item: they go with it when it is cleared. Stored with the
// item as references.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kLinkedItemsDataIID{0xfda61};
// The first item of its item list is linked to the others (none: it keeps no links).
constexpr ClassID kLinkItemsCmdBoss{0xf8f45};

class VL_API ILinkedItemsData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkedItemsDataIID;
  // The linked items that exist, in the order set, in the item's database.
  virtual UIDList GetLinkedItems() const = 0;
  // Leaves out kInvalidUID, the item itself and repeats.
  virtual void SetLinkedItems(const UIDList& items) = 0;
};
