// Changing gradients.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode ChangeGradient(const UIDList&, const RvString*, const int32*, const UIDList*, const Q7Vector<RvReal>*,
                         const Q7Vector<RvReal>*, const bool16*, const bool16*, const bool16*) {
  return kFailure;
}

}  // namespace facade
