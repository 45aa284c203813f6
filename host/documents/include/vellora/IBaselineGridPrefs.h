// A document's baseline grid: the UI color it is drawn in.
#pragma once
#include "vellora/IUIColorPref.h"

constexpr RvIID kBaselineGridPrefsIID{0x518};

class VL_API IBaselineGridPrefs : public IUIColorPref {
 public:
  static constexpr RvIID kDefaultIID = kBaselineGridPrefsIID;
};
