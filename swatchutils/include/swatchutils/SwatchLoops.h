// Whether what a copy of a swatch follows into another database runs back into itself.
// Copies follow a swatch's base, its components, its alias and a gradient's stops, each
// by copying it first; a damaged document may hold a loop of them, and a copy following
// one would never end.
#pragma once
#include "vellora/UIDList.h"

class IDataBase;

namespace swatchutils {

// True when any of the swatches, or anything they refer to, refers back into its own
// chain. Walks without recursion: a long chain is no loop and must not exhaust the stack.
bool RefersInALoop(IDataBase* db, const UIDList& swatches);

}  // namespace swatchutils
