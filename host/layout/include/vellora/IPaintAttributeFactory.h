// The attribute utility on the utilities boss: reading values out of an item's graphic
// attributes.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

class IItemGraphicAttributes;

constexpr RvIID kPaintAttributeFactoryIID{0x16d9};

class VL_API IPaintAttributeFactory : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPaintAttributeFactoryIID;

  // The stroke weight; kNoStrokeWeight (-1) for no attributes or an unstroked item.
  virtual void GetStrokeValue(RvReal& value, const IItemGraphicAttributes* attributes) const = 0;
  // The arrowhead class at the start of open paths; kInvalidClass for none.
  virtual void GetStartArrowhead(ClassID& arrowhead, const IItemGraphicAttributes* attributes) const = 0;
  // The arrowhead class at the end of open paths; kInvalidClass for none.
  virtual void GetEndArrowhead(ClassID& arrowhead, const IItemGraphicAttributes* attributes) const = 0;
};
