// Changing tints and mixed inks.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode ChangeTint(const UIDList&, const RvReal*, const UID*) { return kFailure; }
ErrorCode ChangeMixedInk(const UIDList&, const RvString*, const UID*, const int32*, const UIDList*, const int32*,
                         const Q7Vector<RvReal>*, const int32*, const bool16*, const bool16*, const bool16*,
                         const int32*) {
  return kFailure;
}

}  // namespace facade
