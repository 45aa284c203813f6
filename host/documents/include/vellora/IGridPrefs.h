// A document's document grid: the UI color it is drawn in.
#pragma once
#include "vellora/IUIColorPref.h"

constexpr RvIID kGridPrefsIID{0x51a};

class VL_API IGridPrefs : public IUIColorPref {
 public:
  static constexpr RvIID kDefaultIID = kGridPrefsIID;
};
