// The value of a point-valued attribute, such as a gradient's origin.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

class IRvStream;

constexpr RvIID kPointAttrDataIID{0xfd612};

class IPointAttrData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPointAttrDataIID;

  virtual RvPoint GetValue() const = 0;
  virtual void SetValue(const RvPoint& value) = 0;
  virtual ~IPointAttrData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
