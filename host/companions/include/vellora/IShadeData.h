// A shade swatch: the shading it paints, as the graphics library holds it, and the
// swatches of the plates its shading paints with.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Rpx.h"
#include "vellora/RvMatrix.h"
#include "vellora/UIDList.h"

class IRvStream;

constexpr RvIID kShadeDataIID{0x550d};
constexpr ClassID kShadeSwatchBoss{0x5533};

class IShadeData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kShadeDataIID;
  virtual void SetPlateSwatches(const UIDList& plates) = 0;
  virtual const UIDList& GetPlateSwatches() const = 0;
  virtual ~IShadeData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
  // Keeps a reference of its own to the paint's handle (keep true) or a copy of it read
  // back from its stored form (keep false), and the matrix from the paint to the page.
  virtual void SetShading(const RpxPaint& paint, const RvMatrix& matrix, bool16 keep) = 0;
  // Lent; nil while no shading is set.
  virtual RpxPaintHandle GetShading() const = 0;
  virtual const RvMatrix& GetShadingMatrix() const = 0;
};
