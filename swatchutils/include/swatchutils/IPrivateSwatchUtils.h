// The private swatch utilities: neutral density, the spot ink of a replacement, the
// first swatch with a prefix, engine family codes and the space of a color whose inks
// are replaced.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IInkList;
class ISwatchList;

constexpr RvIID kPrivateSwatchUtilsIID{0x1631a};

class IPrivateSwatchUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateSwatchUtilsIID;

  // The neutral density of a color value, from the process inks of the list (their
  // usual densities when missing); between 0.001 and 10.
  virtual RvReal GetNeutralDensity(IRvUnknown* context, IInkList* inkList, int32 colorSpace,
                                   const Q7Vector<RvReal>& values) = 0;
  // Whether the replacement removes the spot inks of the swatches (true) or stands in
  // for them; outInks gets those inks, outReplacements the replacement for each.
  virtual bool16 GetSwatchInk(const UIDList& swatches, const UID& replacement, UID* outReplacementInk,
                              UIDList* outInks, UIDList* outReplacements) = 0;
  // The lowest named-part index whose name begins with the prefix; negative when none.
  virtual int32 FindFirstSwatchWithPrefix(ISwatchList* list, const RvString& prefix, UIDRef* outSwatch) = 0;
  virtual int32 ToEngineColorSpace(int32 colorSpace) = 0;
  virtual int32 FromEngineColorSpace(int32 engineCode) = 0;
  // The space a color is expressed in once the oldInks among its inks become the
  // parallel newSwatches (kInvalidUID: the ink's own swatch).
  virtual int32 GetAlternateSpaceForInkReplacement(IRvUnknown* owner, const UIDList& inks, const UIDList& oldInks,
                                                   const UIDList& newSwatches, int32 defaultSpace) = 0;
  virtual ~IPrivateSwatchUtils() = default;
};
