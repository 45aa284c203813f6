// Collects the swatches an object refers to: a workspace's paint defaults answer the
// swatches of their attributes.
#pragma once
#include "vellora/IRvUnknown.h"

class UIDList;

constexpr RvIID kSwatchCollectorIID{0x1f27};

class ISwatchCollector : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchCollectorIID;

  // Appends each swatch not in the list yet.
  virtual void CollectSwatches(UIDList* out) const = 0;
  virtual ~ISwatchCollector() = default;
};
