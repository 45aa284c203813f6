// What a graphics port reports of itself: a flag and the state of attribute classes
// (0 not available, 1 available and not set, 2 available and set).
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kPortAttributeReportIID{0x1603};
// Options the image port reports available and set.
constexpr ClassID kPortOptionAttributeClass{0xa02};

class VL_API IPortAttributeReport : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPortAttributeReportIID;
  virtual bool16 GetReportFlag() = 0;
  virtual int32 GetAttributeState(const ClassID& attributeClass, int32 unused) = 0;
};
