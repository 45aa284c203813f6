// Loading and saving swatches, and naming the unnamed colors.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode LoadSwatches(ISwatchList*, const VlFile&, UIDList*, bool16) { return kFailure; }
ErrorCode AddAllUnnamedColors(IDataBase*, UIDList*) { return kFailure; }
ErrorCode SaveSwatchesToFile(const VlFile&, const UIDList&, bool16) { return kFailure; }

}  // namespace facade
