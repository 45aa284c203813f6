// Deleting and merging swatches.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode DeleteSwatches(ISwatchList*, UIDList*, const UID*, int16, int16) { return kFailure; }
ErrorCode MergeSwatches(ISwatchList*, UIDList*, const UID&) { return kFailure; }

}  // namespace facade
