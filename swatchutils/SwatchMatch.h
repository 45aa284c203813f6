// One swatch made to match another, perhaps of another database: a color swatch through
// one change-color command, a gradient through one change-gradient command.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/UIDList.h"

class IInkList;

namespace swatchutils {

ErrorCode ChangeSwatchToMatch(ISwatchUtils* self, const UIDRef& target, const UIDRef& source, uint16 flags);
ErrorCode ChangeGradientToMatch(ISwatchUtils* self, const UIDRef& destination, const UIDRef& source);

// The inks in out's database: a copy from the same database, else each ink's namesake in
// targetInks, in order; inks without one are left out.
void MapInksByName(IInkList* targetInks, const UIDList& inks, UIDList* out);

}  // namespace swatchutils
