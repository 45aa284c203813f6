// Creating color, gradient and tint swatches.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode AddSwatch(IRvUnknown*, IRvUnknown*, UID* outSwatch, int32) {
  if (outSwatch) *outSwatch = kInvalidUID;
  return kFailure;
}

ErrorCode NewTintSwatch(ISwatchList*, const UID&, RvReal*, UID* outSwatch, int32) {
  if (outSwatch) *outSwatch = kInvalidUID;
  return kFailure;
}

}  // namespace facade
