// Creating mixed-ink swatches and mixed-ink groups.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode NewMixedInkSwatch(IRvUnknown*, const RvString&, const UID&, const UIDList&, const Q7Vector<RvReal>&,
                            UID* outSwatch) {
  if (outSwatch) *outSwatch = kInvalidUID;
  return kFailure;
}

ErrorCode NewMixedInkGroup(ISwatchList*, const RvString&, const UIDList&, const Q7Vector<RvReal>&,
                           const Q7Vector<int32>&, const Q7Vector<RvReal>&, UID* outGroup) {
  if (outGroup) *outGroup = kInvalidUID;
  return kFailure;
}

}  // namespace facade
