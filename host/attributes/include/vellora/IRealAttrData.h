// The value of a real-valued attribute, such as a tint in percent (-1 for none).
#pragma once
#include "vellora/IRvUnknown.h"

using RvReal = double;

class IRvStream;

constexpr RvIID kRealAttrDataIID{0x6e12};

class IRealAttrData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRealAttrDataIID;

  virtual RvReal GetValue() const = 0;
  virtual void SetValue(RvReal value) = 0;
  virtual ~IRealAttrData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
