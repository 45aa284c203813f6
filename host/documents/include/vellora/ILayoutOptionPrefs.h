// A one-flag layout preference of the session for new documents.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kLayoutOptionPrefsIID{0x538};

class VL_API ILayoutOptionPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutOptionPrefsIID;

  virtual void SetFlag(bool16 flag) = 0;
  virtual bool16 GetFlag() const = 0;
};
