// Duplicating swatches.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode DuplicateSwatches(ISwatchList*, const UIDList&, UIDList*) { return kFailure; }

}  // namespace facade
