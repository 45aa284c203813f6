// A color value: a color-space code and its components. Under kColorDataIID the color
// of a swatch, UI color or color command; under kAltColorDataIID a swatch's alternate.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class IRvStream;

class IColorData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorDataIID;

  virtual int32 GetColorSpace() const = 0;
  virtual const Q7Vector<RvReal>& GetComponents() const = 0;
  virtual int32 CountComponents() const = 0;
  // 0.0 outside the components.
  virtual RvReal GetNthComponent(int32 i) const = 0;
  virtual void SetColorSpace(int32 code) = 0;
  // A vector of more components than the stored count can carry is refused.
  virtual void SetComponents(const Q7Vector<RvReal>& components) = 0;
  virtual void SetColorData(int32 code, const Q7Vector<RvReal>& components) = 0;
  virtual bool16 IsEqual(const IColorData* other) const = 0;
  virtual ~IColorData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};

// Equal codes aside, two component vectors are equal when every pair lies within
// kColorTolerance.
bool16 EqualComponents(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b);
