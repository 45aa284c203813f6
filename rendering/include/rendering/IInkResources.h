// The inks a swatch's color uses, added to a collector.
#pragma once
#include "vellora/IRvUnknown.h"

class IInkResourceData;

constexpr RvIID kInkResourcesIID{0xfdb10};

class IInkResources : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkResourcesIID;
  virtual void CollectInks(IInkResourceData* collector) = 0;
  virtual ~IInkResources() = default;
};
