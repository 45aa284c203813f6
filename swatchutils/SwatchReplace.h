// Changing and replacing swatches: a swatch that gives way to another is redirected to it
// (its tints re-based, its spot ink merged, itself made an alias), each replacement one
// command sequence.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/RvString.h"

namespace swatchutils {

// Each does nothing while a global error code is set, and reports nothing of its own.
void SetSwatchAlias(IRvUnknown* owner, const UID& swatch, const UID& alias);
void RebaseDependentSwatches(ISwatchUtils* self, IRvUnknown* owner, const UIDRef& swatch, const UID& newBase);
void MergeSpotInks(IRvUnknown* owner, const UIDRef& oldSwatch, const UID& newSwatch);

UID ReplaceSwatch(ISwatchUtils* self, const UIDRef& source, ISwatchList* targetList, const UIDRef& existing,
                  int32 answer, int32 conflictKind);
UID UpdateOrReplaceSwatchColor(ISwatchUtils* self, ISwatchList* list, const UIDRef& swatch, const RvString& name,
                               int32 colorSpace, const Q7Vector<RvReal>& values, const int32& colorModel,
                               bool16 lock, int32 answer);

// One change-color command: visible, the lock marks, the name unless it is null, the
// color unless the space is kNoColorSpace, the model unless it is -1.
ErrorCode ChangeSwatchColorCmd(IRvUnknown* owner, const UID& swatch, const RvString& name, int32 colorSpace,
                               const Q7Vector<RvReal>& values, const int32& colorModel, bool16 lock);

}  // namespace swatchutils
