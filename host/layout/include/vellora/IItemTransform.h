// A page item's transform: its horizontal and vertical scale.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kItemTransformIID{0x2c07};

class VL_API IItemTransform : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemTransformIID;
  virtual RvReal GetHorizontalScale() const = 0;
  virtual RvReal GetVerticalScale() const = 0;
  virtual void SetScale(RvReal horizontal, RvReal vertical) = 0;
};
