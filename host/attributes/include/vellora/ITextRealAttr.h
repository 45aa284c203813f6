// The value of a real-valued text attribute, such as the tint of a text run's paint in
// percent (-1 for none).
#pragma once
#include "vellora/IRvUnknown.h"

using RvReal = double;

constexpr RvIID kTextRealAttrIID{0x1b06};

class ITextRealAttr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextRealAttrIID;

  virtual RvReal GetValue() const = 0;
  virtual void SetValue(RvReal value) = 0;
  virtual ~ITextRealAttr() = default;
};
