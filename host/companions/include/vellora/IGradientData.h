// A gradient swatch's stops, compared by the swatch list's gradient lookup.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kGradientDataIID{0x5501};

class IGradientData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGradientDataIID;
  virtual bool16 IsEqual(const IGradientData* other) const = 0;
  virtual ~IGradientData() = default;
};
