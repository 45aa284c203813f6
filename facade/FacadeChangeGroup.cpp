// Changing mixed-ink groups.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode ChangeMixedInkGroup(const UIDList&, const RvString*, int16, const UIDList*) { return kFailure; }

}  // namespace facade
