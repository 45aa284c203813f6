// A document's ruler guides: the UI color they are drawn in.
#pragma once
#include "vellora/IUIColorPref.h"

constexpr RvIID kGuidePrefsIID{0x524};

class VL_API IGuidePrefs : public IUIColorPref {
 public:
  static constexpr RvIID kDefaultIID = kGuidePrefsIID;
};
