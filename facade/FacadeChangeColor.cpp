// Changing color swatches.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode ChangeColor(const UIDList&, const UID*, const RvString*, const int32*, const int32*,
                      const Q7Vector<RvReal>*, const int32*, const bool16*, const bool16*, const bool16*,
                      const int32*, const UIDList*, const int32*, const int32*, const int32*,
                      const Q7Vector<RvReal>*) {
  return kFailure;
}

}  // namespace facade
