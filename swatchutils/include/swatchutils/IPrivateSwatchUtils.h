// The private swatch utilities.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class IInkList;

constexpr RvIID kPrivateSwatchUtilsIID{0x1631a};

class IPrivateSwatchUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateSwatchUtilsIID;

  // The neutral density of a color value, from the process inks of the list (their
  // usual densities when missing); between 0.001 and 10.
  virtual RvReal GetNeutralDensity(IRvUnknown* context, IInkList* inkList, int32 colorSpace,
                                   const Q7Vector<RvReal>& values) = 0;
  virtual int32 ToEngineColorSpace(int32 colorSpace) = 0;
  virtual int32 FromEngineColorSpace(int32 engineCode) = 0;
  virtual ~IPrivateSwatchUtils() = default;
};
