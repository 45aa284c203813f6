// A hook an attribute class may carry: the apply commands call it before and after they
// apply its attributes to page items, or one of them to a range of text.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"

class IAttrChangeList;
class ITextAttrSummary;
class UIDList;

constexpr RvIID kAttributePrePostIID{0xfd617};

// What applying an entry's attribute does to the item's own attributes.
enum AttrEntryKind : int32 {
  kAttrEntryUnchanged = 1,  // the item has an equal attribute of the class already
  kAttrEntryAdded = 2,      // the item had no attribute of its own of the class
  kAttrEntryReplaced = 4,   // the item's own attribute of the class takes another value
};

class IAttributePrePost : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAttributePrePostIID;

  // One entry per attribute and item, the three sequences indexed alike; changes may be nil.
  virtual void PreProcessPageItems(const Q7Vector<IRvUnknown*>& attributes, const Q7Vector<int32>& kinds,
                                   const UIDList& items, IAttrChangeList* changes) = 0;
  virtual int32 PostProcessPageItems(const Q7Vector<IRvUnknown*>& attributes, const Q7Vector<int32>& kinds,
                                     const UIDList& items, IAttrChangeList* changes) = 0;
  virtual void PostProcessText(IRvUnknown* textModel, int32 start, int32 length, ITextAttrSummary* summary) = 0;
  virtual void PreProcessText(IRvUnknown* textModel, int32 start, int32 length) = 0;
};
