// Applies attributes to a workspace: they go into its paint defaults (IPaintState).
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/IRvUnknown.h"

constexpr RvIID kOwnerAttributesIID{0xb62a};

class IOwnerAttributes : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOwnerAttributesIID;

  // Each attribute of the list (copied) replaces the default of its class; an empty list
  // changes nothing.
  virtual void ApplyAttributes(const AttributeBossList& attributes) = 0;
  virtual ~IOwnerAttributes() = default;
};
