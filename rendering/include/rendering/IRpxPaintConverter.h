// Turns the paints of pasted graphics into swatches of the target document: solid colors
// into process, spot or registration swatches, shadings into gradient or shade swatches.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/Rpx.h"
#include "vellora/RvMatrix.h"
#include "vellora/UIDRef.h"

class IDataBase;

constexpr RvIID kRpxPaintConverterIID{0xfdb13};

class IRpxPaintConverter : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRpxPaintConverterIID;
  // 0 the paint converts exactly, 1 approximately, 2 not at all.
  virtual int32 Classify(const RpxPaint& paint) = 0;
  virtual bool16 CanConvert(const RpxPaint& paint) = 0;
  // The swatch of db that stands for the paint. Graphic attributes the swatch needs (a
  // spot color's tint, a gradient's geometry) are appended to attributes with one
  // reference each, of set A (paint target 0) or set B; matrix maps the paint to the page.
  virtual UIDRef Convert(IDataBase* db, const RpxPaint& paint, Q7Vector<IRvUnknown*>* attributes, bool16 attributeSet,
                         const RvMatrix* matrix, int32 reserved, bool16 reuseExisting, bool16 createMissing) = 0;
  virtual ~IRpxPaintConverter() = default;
};
