// A hook of a swatch class for the user's side of applying it: which tint goes with the
// swatch once it was applied to the selection.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kRenderingObjectUIIID{0xfd619};

class IRenderingObjectUI : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRenderingObjectUIIID;

  virtual void Op3() = 0;
  virtual bool16 Op4() = 0;
  virtual bool16 Op5() = 0;
  // The swatch of the boss was applied to paint target `target` of the selection, where
  // previousSwatch was before.
  virtual void GetApplyTint(const UID& previousSwatch, int32 target, bool16 useSelectionTint) = 0;
  virtual int32 Op7() = 0;
  virtual int32 Op8() = 0;
  virtual ~IRenderingObjectUI() = default;
};
