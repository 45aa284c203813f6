// The graphic attributes of a page item that its outline uses: stroke weight and the
// arrowheads at the start and the end of its open paths.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kItemGraphicAttributesIID{0x6e02};
// The stroke weight of an item that is not stroked.
constexpr RvReal kNoStrokeWeight = -1.0;

class VL_API IItemGraphicAttributes : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemGraphicAttributesIID;

  // In points; kNoStrokeWeight when the item is not stroked.
  virtual RvReal GetStrokeWeight() const = 0;
  // A negative or non-finite weight stores kNoStrokeWeight.
  virtual void SetStrokeWeight(RvReal weight) = 0;
  // The arrowhead classes; kInvalidClass for none.
  virtual ClassID GetStartArrowhead() const = 0;
  virtual void SetStartArrowhead(ClassID arrowhead) = 0;
  virtual ClassID GetEndArrowhead() const = 0;
  virtual void SetEndArrowhead(ClassID arrowhead) = 0;
};
