// The graphic attributes of the selection: an attribute of a class as the selected
// objects have it (the first argument picks which of them; 0 the first).
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kGraphicAttributeSuiteIID{0x6e32};

class IGraphicAttributeSuite : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGraphicAttributeSuiteIID;
  // One reference for the caller; nil when none of them has one.
  virtual IRvUnknown* QueryAttribute(int32 which, ClassID cls, RvIID iid) = 0;
  virtual ~IGraphicAttributeSuite() = default;
};
