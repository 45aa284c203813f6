// The UI color a preference shows its guides or marks in: a reference to a UI color of
// the document's list, and the index into that list that older documents stored instead.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class VL_API IUIColorPref : public IRvUnknown {
 public:
  // The stored reference, kInvalidUID in it when the preference holds only an index.
  virtual UIDRef GetUIColorRef() const = 0;
  virtual int32 GetUIColorIndex() const = 0;
  virtual void SetUIColor(const UID& color) = 0;
  virtual void SetUIColorIndex(int32 index) = 0;
};
