// Utility (on the utilities boss): the layout view a window shows.
#pragma once
#include "vellora/IRvUnknown.h"

class ICommand;

constexpr RvIID kLayoutWindowUtilsIID{0x1d03e};

class ILayoutWindowUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutWindowUtilsIID;
  // The view's boss with a reference, nil when the window shows no layout view.
  virtual IRvUnknown* QueryViewLayoutData(IRvUnknown* window) = 0;
  // A command, with the caller's reference, that opens a layout window on the document
  // its item list names, else on the newest open document that has no window yet; it
  // keeps no undo step, as windows are not stored. The value is reserved (nil).
  virtual ICommand* CreateOpenWindowCmd(IRvUnknown* value) = 0;
};
