// The swatches a swatch refers to (a tint's base, a mixed ink's spot colors, the swatch of
// the ink a spot color's ink is aliased to): what the usage utilities count as uses of
// those swatches.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

constexpr RvIID kSwatchReferenceDataIID{0xfdb12};

class ISwatchReferenceData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchReferenceDataIID;
  // Appends each referred swatch the list does not hold yet.
  virtual void CollectReferencedSwatches(UIDList* out) = 0;
  virtual ~ISwatchReferenceData() = default;
};
