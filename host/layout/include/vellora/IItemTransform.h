// A page item's transform: the matrix from its inner coordinates (those its paths and
// children are given in) to its parent's. Images also answer their scale through it.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvMatrix.h"

constexpr RvIID kItemTransformIID{0x2c07};

class VL_API IItemTransform : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemTransformIID;
  virtual RvReal GetHorizontalScale() const = 0;
  virtual RvReal GetVerticalScale() const = 0;
  virtual void SetScale(RvReal horizontal, RvReal vertical) = 0;

  virtual RvMatrix GetInnerToParentMatrix() const = 0;
  // Changes nothing for an equal matrix.
  virtual void SetInnerToParentMatrix(const RvMatrix& matrix) = 0;
  // Moves the item by the point in its parent's coordinates.
  virtual void MoveBy(const RvPoint& by) = 0;
};
