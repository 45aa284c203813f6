// The window-side interfaces a document's UI state reads: the document's window list,
// a window's frame, a layout view, the utility that finds a window's view, the
// application's frame and the document's window flag.
#pragma once
#include "vellora/RvGeometry.h"
#include "vellora/IRvUnknown.h"

constexpr RvIID kViewFrameIID{0x601};
constexpr RvIID kLayoutViewIID{0x612};
constexpr RvIID kApplicationFrameIID{0x144};
constexpr RvIID kDocumentWindowFlagIID{0x16312};
constexpr RvIID kLayoutWindowUtilsIID{0x1d03e};
constexpr RvIID kDocumentWindowListIID{0x16436};

// The windows that show one document.
class IDocumentWindowList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentWindowListIID;
  virtual int32 GetWindowCount() const = 0;
  // No reference added; nil outside 0 .. count - 1.
  virtual IRvUnknown* GetNthWindow(int32 index) const = 0;
};

// A window's frame and its own settings.
class IViewFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kViewFrameIID;
  virtual RvRect GetBounds() const = 0;
  virtual int32 GetWindowSetting() const = 0;
  virtual bool16 GetWindowFlag() const = 0;
};

// A layout view: its zoom, where it is scrolled to and its own setting.
class ILayoutView : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutViewIID;
  virtual void GetScale(RvReal& first, RvReal& second) const = 0;
  virtual RvPoint GetScrollPoint() const = 0;
  virtual int32 GetViewSetting() const = 0;
};

// Utility (on the utilities boss): the layout view a window shows.
class ILayoutWindowUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutWindowUtilsIID;
  // The view's boss with a reference, nil when the window shows no layout view.
  virtual IRvUnknown* QueryViewLayoutData(IRvUnknown* window) = 0;
};

// The application's main frame in system coordinates.
class IApplicationFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplicationFrameIID;
  virtual SysRect GetFrame() const = 0;
};

// On the document boss: whether the document's window carries its flag.
class IDocumentWindowFlag : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentWindowFlagIID;
  virtual bool16 GetFlag() const = 0;
  virtual void SetFlag(bool16 flag) = 0;
};
