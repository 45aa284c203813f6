// Giving page items their locked swatches, as the application does when an item takes up
// colors it keeps locked. For tests and the CLI.
#pragma once
#include "vellora/UIDList.h"

// The undoable command that replaces the locked swatches of the page items of its item
// list by those of its own ILockedSwatchListData (under 0x1707); "Locked Colors".
constexpr ClassID kSetLockedSwatchesCmdBoss{0xfa100};

namespace vlhost {

// Processes kSetLockedSwatchesCmdBoss for the items (one database): each item's list
// becomes swatches. Fails (global error 1, nothing changed) when an item carries none of
// the three list interfaces.
VL_API ErrorCode SetLockedSwatches(const UIDList& items, const UIDList& swatches);

}  // namespace vlhost
