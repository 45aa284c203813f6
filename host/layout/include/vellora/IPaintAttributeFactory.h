// The attribute factory on the utilities boss: new paint attributes, and the values an
// item's attributes give.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

class IItemGraphicAttributes;
class IGraphicStyleDescriptor;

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

  // New attributes (no database, one reference), of set A (paint target 0) or set B
  // (paint target 1).
  virtual IRvUnknown* NewTintPercent(const RvReal& percent, bool16 setA = kTrue) const = 0;
  virtual IRvUnknown* NewGradientAngle(const RvReal& degrees, bool16 setA = kTrue) const = 0;
  virtual IRvUnknown* NewGradientLength(const RvReal& length, bool16 setA = kTrue) const = 0;
  virtual IRvUnknown* NewGradientOrigin(const RvPoint& origin, bool16 setA = kTrue) const = 0;
  virtual IRvUnknown* NewRadialOffsetRatio(const RvReal& ratio, bool16 setA = kTrue) const = 0;
  virtual IRvUnknown* NewRadialOffsetAngle(const RvReal& degrees, bool16 setA = kTrue) const = 0;

  // Effective values through an item's style descriptor. Each answers 0 when it read the
  // value; otherwise the out value stays as it was.
  virtual ErrorCode GetTint(const IGraphicStyleDescriptor* descriptor, int32 target, RvReal& tint) const = 0;
  virtual ErrorCode GetFlag(const IGraphicStyleDescriptor* descriptor, int32 target, bool16& flag) const = 0;
  virtual ErrorCode GetTarget0RealValue(RvReal& value, const IGraphicStyleDescriptor* descriptor) const = 0;
  virtual ErrorCode GetRealAttrValue(const IGraphicStyleDescriptor* descriptor, ClassID cls, RvReal& value) const = 0;
  virtual ErrorCode GetInt32AttrValue(const IGraphicStyleDescriptor* descriptor, ClassID cls, int32& value) const = 0;
  // The item's own int32 attribute of the class, through the item its graphic attributes
  // belong to; 0 when it has one.
  virtual ErrorCode GetInt32Attribute(const IItemGraphicAttributes* attributes, ClassID cls, int32& value) const = 0;
};

// The name the clipboard's paste into gives the factory's attribute reading.
using IGraphicAttributeUtils = IPaintAttributeFactory;
constexpr RvIID kGraphicAttributeUtilsIID = kPaintAttributeFactoryIID;
