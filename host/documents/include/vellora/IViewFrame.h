// A window's frame and its own settings.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

constexpr RvIID kViewFrameIID{0x601};

class IViewFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kViewFrameIID;
  virtual RvRect GetBounds() const = 0;
  virtual int32 GetWindowSetting() const = 0;
  virtual bool16 GetWindowFlag() const = 0;

  // The document the window shows.
  virtual UIDRef GetDocument() const = 0;
  // The window comes to the front of the session's windows, its document to the front of
  // the active context. The two values are the host's (0 and 1 bring it forward).
  virtual void BringToFront(int32 first, int32 second) = 0;
  // Draws the window again; the value is the host's (0).
  virtual void Update(int32 value) = 0;
  virtual void SetBounds(const RvRect& bounds) = 0;
  virtual void SetWindowSetting(int32 setting) = 0;
  virtual void SetWindowFlag(bool16 flag) = 0;
};
