// A page item's effective attributes: its own, else its document's paint defaults.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kGraphicStyleDescriptorIID{0xfd613};

class IGraphicStyleDescriptor : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGraphicStyleDescriptorIID;

  // The effective attribute of the class queried for iid (one reference), also when the
  // item does not carry it itself; nil when neither has one.
  virtual IRvUnknown* QueryAttribute(ClassID cls, RvIID iid) const = 0;
  virtual ~IGraphicStyleDescriptor() = default;
};
