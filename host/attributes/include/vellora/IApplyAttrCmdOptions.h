// Options of the apply-attributes command: whether the swatches applied clean up after
// themselves (their AfterApplyToPageItems hook), as an application to the selection asks.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kApplyAttrCmdOptionsIID{0xfd622};
// Exchanges the paints of targets 0 and 1 of the items of its item list.
constexpr ClassID kSwapPaintCmdBoss{0xf8d8a};

class IApplyAttrCmdOptions : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplyAttrCmdOptionsIID;
  virtual bool16 GetRunAfterApply() const = 0;
  virtual void SetRunAfterApply(bool16 run) = 0;
};
