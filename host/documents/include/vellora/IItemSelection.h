// A selection of items handed to export providers beside the target object: the list of
// page items it holds, and the host's utility that says whether an item can be selected.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class IHierarchy;

constexpr RvIID kSelectionIID{0x101};
constexpr RvIID kItemSelectionListIID{0x2c61};
constexpr RvIID kSelectableItemUtilsIID{0x2c35};
constexpr ClassID kItemSelectionBoss{0x17f};

// What a provider reads of a selection.
class VL_API ISelection : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSelectionIID;
  virtual int32 CountItems() const = 0;
  // An invalid reference outside the items.
  virtual UIDRef GetNthItem(int32 n) const = 0;
};

// How a selection of page items is given its items.
class VL_API IItemSelectionList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemSelectionListIID;
  virtual void SetItems(const UIDList& items) = 0;
  virtual const UIDList& GetItems() const = 0;
};

class VL_API ISelectableItemUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSelectableItemUtilsIID;
  // True for an item that a selection can hold: one that has a place in a layout tree.
  virtual bool16 IsSelectable(IHierarchy* item) = 0;
};
