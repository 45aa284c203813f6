// Duplicating swatches into their own list or another document's, as one undo step.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"

class ISwatchUtils;

namespace swatchutils {

// What ResolveSwatchInTarget answers that duplicating acts on; every other answer copies.
constexpr int32 kResolveDropSwatch = 0;
constexpr int32 kResolveCancelled = 3;
constexpr int32 kResolveReplaceSwatch = 5;

// The add-swatches command's option (IBooleanCmdData).
constexpr RvIID kAddSwatchesOptionIID{0x1f0c};

UIDList DuplicateSwatches(ISwatchUtils* utils, const UIDList& swatches, IRvUnknown* targetOwner,
                          bool16 unnamedCopies, bool16 processCopies, bool16 resolveConflicts, int32 mode,
                          const RvString& nameSuffix, bool16 convertValues, bool16 unlockedCopies, int32 addOption);

}  // namespace swatchutils
