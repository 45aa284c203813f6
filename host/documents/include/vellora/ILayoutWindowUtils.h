// Utility (on the utilities boss): the layout view a window shows.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kLayoutWindowUtilsIID{0x1d03e};

class ILayoutWindowUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutWindowUtilsIID;
  // The view's boss with a reference, nil when the window shows no layout view.
  virtual IRvUnknown* QueryViewLayoutData(IRvUnknown* window) = 0;
};
