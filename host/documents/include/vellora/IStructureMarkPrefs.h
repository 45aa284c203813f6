// A document's structure marks: the UI color they are drawn in, stored as a whole
// reference with a mode beside it.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

constexpr RvIID kStructureMarkPrefsIID{0xcd08};

class VL_API IStructureMarkPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStructureMarkPrefsIID;

  virtual UIDRef GetUIColorRef() const = 0;
  virtual int32 GetUIColorIndex() const = 0;
  // The mode says how the color was chosen; 1: a UI color of the list.
  virtual void SetUIColor(const UIDRef& color, int32 mode) = 0;
  virtual int32 GetUIColorMode() const = 0;
  virtual void SetUIColorIndex(int32 index) = 0;
};
