// Margins: the session's for new documents, and each document's; with the UI color of
// their guides.
#pragma once
#include "vellora/IUIColorPref.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kMarginPrefsIID{0x51e};

class VL_API IMarginPrefs : public IUIColorPref {
 public:
  static constexpr RvIID kDefaultIID = kMarginPrefsIID;

  virtual void SetMargins(RvReal left, RvReal top, RvReal right, RvReal bottom) = 0;
  // Each out-parameter may be nil.
  virtual void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const = 0;
};
