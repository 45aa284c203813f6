// Small lookups the swatch lists and color commands share.
#pragma once
#include <vector>

#include "vellora/IDataBase.h"
#include "vellora/RvString.h"

// What the swatch's rendering object answers as its name; empty when it has none.
RvString SwatchName(IDataBase* db, UID swatch);
// The swatch's base (a tint's base color, a group member's group), kInvalidUID for none.
UID BaseOf(IDataBase* db, UID swatch);
// The end of the swatch's base chain: the swatch itself when it has no base,
// kInvalidUID when the chain loops or leads to no object.
UID RootOf(IDataBase* db, UID swatch);

// The positions 0..count-1 of the list in the order of their UIDs. Objects made one after
// another lie together in memory, so a pass over a name-sorted list in this order walks
// memory forward instead of jumping through it.
std::vector<int32> PositionsByUID(const std::vector<UID>& uids, int32 count);
