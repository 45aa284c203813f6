// A hook of a swatch class: the apply commands call it when a swatch of the class
// becomes the paint of page items or text, and the paint exchange when it moves between
// paint targets 0 and 1.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/UIDRef.h"

class IAttrChangeList;
class ITextAttrSummary;
class UIDList;

constexpr RvIID kRenderingObjectApplyActionIID{0xfd618};

class IRenderingObjectApplyAction : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRenderingObjectApplyActionIID;

  virtual void Op3() = 0;
  // Before the color attribute is applied to the item; the classes of the item's previous
  // swatch (kInvalidClass for none) and of the new one.
  virtual void ApplyToPageItems(IRvUnknown* colorAttr, int32 entryKind, const UIDRef& item, IAttrChangeList* changes,
                                void* unused, ClassID previousClass, ClassID newClass) = 0;
  // After the attributes, the first of them the color, were applied to the items.
  virtual void AfterApplyToPageItems(const Q7Vector<IRvUnknown*>& attributes, void* unused, const UIDList& items,
                                     IAttrChangeList* changes) = 0;
  virtual void Op6() = 0;
  // After a text color attribute of colorClass was applied to [start, start + length).
  virtual void ApplyToText(IRvUnknown* textModel, int32 start, int32 length, ClassID colorClass,
                           ITextAttrSummary* summary) = 0;
  // After paint targets 0 and 1 of the item were exchanged: a is the class of the swatch
  // now in target 0, b that of the swatch now in target 1.
  virtual void SwapTintAttributes(void* unused1, ClassID a, void* unused2, ClassID b, const UIDRef& item,
                                  IAttrChangeList* changes) = 0;
};
