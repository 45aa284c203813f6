// The windows that show one document.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocumentWindowListIID{0x16436};

class IDocumentWindowList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentWindowListIID;
  virtual int32 GetWindowCount() const = 0;
  // No reference added; nil outside 0 .. count - 1.
  virtual IRvUnknown* GetNthWindow(int32 index) const = 0;
  // A new window of the document with its layout view, at the end of the list and at the
  // front of the session's windows; no reference added.
  virtual IRvUnknown* OpenWindow() = 0;
  virtual void CloseWindow(IRvUnknown* window) = 0;
};
