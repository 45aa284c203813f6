// The session's second set of PDF export preferences, which the scrap PDF export command
// carries a copy of (0x2510 on both).
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kPDFOutputPrefsIID{0x2510};

class VL_API IPDFOutputPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPDFOutputPrefsIID;
  virtual void CopyFrom(const IRvUnknown* other) = 0;
  // The PDF version's minor number (1.x); 4 until set.
  virtual int32 GetVersion() const = 0;
  virtual void SetVersion(int32 minor) = 0;
};
