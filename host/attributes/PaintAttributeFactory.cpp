// The attribute factory of the utilities boss: new paint attributes, and the values of
// an item's stroke, arrowheads and paint attributes.
#include "vellora/AttributeClasses.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPointAttrData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kPaintAttributeFactoryImpl{0xf1209};

template <class I, class V>
IRvUnknown* NewValue(ClassID cls, const V& value) {
  InterfacePtr<I> attr(::CreateObject<I>(cls));
  if (!attr) return nullptr;
  attr->SetValue(value);
  return attr->QueryInterface(kRvUnknownIID);
}

template <class I, class V>
ErrorCode Read(const IRvUnknown* source, ClassID cls, V& value, bool descriptor) {
  if (!source || !cls.IsValid()) return kFailure;
  InterfacePtr<I> attr(static_cast<I*>(
      descriptor ? static_cast<const IGraphicStyleDescriptor*>(source)->QueryAttribute(cls, I::kDefaultIID)
                 : static_cast<const IItemAttributeList*>(source)->QueryAttribute(cls, I::kDefaultIID)));
  if (!attr) return kFailure;
  value = attr->GetValue();
  return kSuccess;
}

bool ValidTarget(int32 target) { return target >= 0 && target < kPaintTargetCount; }
int32 Set(bool16 setA) { return setA ? 0 : 1; }

class PaintAttributeFactory : public CRvUnknown<IPaintAttributeFactory> {
 public:
  using CRvUnknown::CRvUnknown;

  void GetStrokeValue(RvReal& value, const IItemGraphicAttributes* attributes) const override {
    value = attributes ? attributes->GetStrokeWeight() : kNoStrokeWeight;
  }
  void GetStartArrowhead(ClassID& arrowhead, const IItemGraphicAttributes* attributes) const override {
    arrowhead = attributes ? attributes->GetStartArrowhead() : kInvalidClass;
  }
  void GetEndArrowhead(ClassID& arrowhead, const IItemGraphicAttributes* attributes) const override {
    arrowhead = attributes ? attributes->GetEndArrowhead() : kInvalidClass;
  }

  IRvUnknown* NewTintPercent(const RvReal& percent, bool16 setA) const override {
    return NewValue<IRealAttrData>(kItemTintAttrBoss[Set(setA)], percent);
  }
  IRvUnknown* NewGradientAngle(const RvReal& degrees, bool16 setA) const override {
    return NewValue<IRealAttrData>(kGradientAngleAttrBoss[Set(setA)], degrees);
  }
  IRvUnknown* NewGradientLength(const RvReal& length, bool16 setA) const override {
    return NewValue<IRealAttrData>(kGradientLengthAttrBoss[Set(setA)], length);
  }
  IRvUnknown* NewGradientOrigin(const RvPoint& origin, bool16 setA) const override {
    return NewValue<IPointAttrData>(kGradientOriginAttrBoss[Set(setA)], origin);
  }
  IRvUnknown* NewRadialOffsetRatio(const RvReal& ratio, bool16 setA) const override {
    return NewValue<IRealAttrData>(kRadialOffsetRatioAttrBoss[Set(setA)], ratio);
  }
  IRvUnknown* NewRadialOffsetAngle(const RvReal& degrees, bool16 setA) const override {
    return NewValue<IRealAttrData>(kRadialOffsetAngleAttrBoss[Set(setA)], degrees);
  }

  ErrorCode GetTint(const IGraphicStyleDescriptor* descriptor, int32 target, RvReal& tint) const override {
    return ValidTarget(target) ? Read<IRealAttrData>(descriptor, kItemTintAttrBoss[target], tint, true) : kFailure;
  }
  ErrorCode GetFlag(const IGraphicStyleDescriptor* descriptor, int32 target, bool16& flag) const override {
    return ValidTarget(target) ? Read<IBoolAttrData>(descriptor, kItemFlagAttrBoss[target], flag, true) : kFailure;
  }
  ErrorCode GetTarget0RealValue(RvReal& value, const IGraphicStyleDescriptor* descriptor) const override {
    return Read<IRealAttrData>(descriptor, kItemRealAttr0Boss, value, true);
  }
  ErrorCode GetRealAttrValue(const IGraphicStyleDescriptor* descriptor, ClassID cls, RvReal& value) const override {
    return Read<IRealAttrData>(descriptor, cls, value, true);
  }
  ErrorCode GetInt32AttrValue(const IGraphicStyleDescriptor* descriptor, ClassID cls, int32& value) const override {
    return Read<IInt32AttrData>(descriptor, cls, value, true);
  }
  ErrorCode GetInt32Attribute(const IItemGraphicAttributes* attributes, ClassID cls, int32& value) const override {
    InterfacePtr<IItemAttributeList> list(attributes, kItemAttributeListIID);
    return Read<IInt32AttrData>(list.get(), cls, value, false);
  }
};
VL_HOST_IMPLEMENTATION(PaintAttributeFactory, kPaintAttributeFactoryImpl);

}  // namespace
