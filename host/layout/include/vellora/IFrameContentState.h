// A graphic frame's content: whether the frame holds content, which object that is, and
// whether a new content replaces it.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kFrameContentStateIID{0x16cd};

class VL_API IFrameContentState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFrameContentStateIID;
  virtual bool16 IsContentFrame() const = 0;
  virtual UID GetContentUID() const = 0;
  virtual bool16 ReplacesContent() const = 0;
};
