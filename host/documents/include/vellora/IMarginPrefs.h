// The session's margins for new documents.
#pragma once
#include "vellora/RvGeometry.h"

constexpr RvIID kMarginPrefsIID{0x51e};

class VL_API IMarginPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMarginPrefsIID;

  virtual void SetMargins(RvReal left, RvReal top, RvReal right, RvReal bottom) = 0;
  // Each out-parameter may be nil.
  virtual void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const = 0;
};
