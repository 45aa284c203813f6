// The check every change operation makes before it renames a swatch.
#pragma once
#include "facade/ISwatchFacade.h"

class IRenderingObject;

namespace facade {

// 0 when the swatch may take the name; otherwise 0x16310 (empty), 0x16311 (used),
// 0x16320 (conflicts) or 0x16323 (reserved). From a script it answers 0 and, when the
// name would have been refused and outUnique is given, puts a unique variant of it there
// for the caller to use instead; outUnique is cleared otherwise.
ErrorCode ValidateSwatchName(IRenderingObject* swatch, const RvString& name, RvString* outUnique);

}  // namespace facade
