// A color swatch's tint (percent of its base, -1 for none) and its color type.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

class IRvStream;

class IColorOverrides : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorOverridesIID;

  virtual RvReal GetTint() const = 0;
  virtual void SetTint(const RvReal& tint) = 0;
  virtual int32 GetColorType() const = 0;
  virtual void SetColorType(int32 type) = 0;
  virtual ~IColorOverrides() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
