// The session's clipboard preferences: whether page items go on the clipboard as PDF too,
// in every application mode or not in mode 3, and whether PDF leads the private flavor.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kClipboardPrefsIID{0x251a};

class VL_API IClipboardPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kClipboardPrefsIID;
  // Each true until set.
  virtual bool16 GetPDFFirst() const = 0;
  virtual bool16 GetPDFOnClipboard() const = 0;
  virtual bool16 GetPDFInEveryApplicationMode() const = 0;
  virtual void SetPDFFirst(bool16 value) = 0;
  virtual void SetPDFOnClipboard(bool16 value) = 0;
  virtual void SetPDFInEveryApplicationMode(bool16 value) = 0;
};
