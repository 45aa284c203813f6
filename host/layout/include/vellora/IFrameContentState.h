// On a graphic frame: whether it holds content, which, and whether what is pasted into it
// takes the place of that content. Also the frame marker, which tells frames from other
// page items.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kFrameMarkerIID{0x16201};
constexpr RvIID kFrameContentStateIID{0x16cd};

class VL_API IFrameMarker : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFrameMarkerIID;
};

class VL_API IFrameContentState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFrameContentStateIID;
  // True once the frame holds content.
  virtual bool16 IsContentFrame() const = 0;
  // Its content, kInvalidUID for none.
  virtual UID GetContentUID() const = 0;
  // True when content pasted into the frame replaces the content it holds.
  virtual bool16 ReplacesContent() const = 0;
};
