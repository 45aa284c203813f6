// Swatch usage: whether one swatch is used, and the used/unused split of a swatch list.
#pragma once
#include "vellora/UIDList.h"

class ISwatchUtils;

namespace swatchutils {

bool16 IsSwatchUsed(ISwatchUtils* utils, IDataBase* db, const UID& swatch, int32 scope);
// Leaves both lists untouched when the database's root gives no content iterator.
void GetUsedAndUnusedSwatches(ISwatchUtils* utils, IDataBase* db, UIDList* used, UIDList* unused, bool includeNamed,
                              bool includeUnnamed, int32 scope);
// Moves from unused to the end of used what used's swatches depend on.
void MarkDependenciesUsed(ISwatchUtils* utils, UIDList* used, UIDList* unused);

}  // namespace swatchutils
