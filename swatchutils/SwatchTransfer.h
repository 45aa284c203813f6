// Bringing swatches of one database into another: the counterpart of a swatch in a target
// list, and the copies of color swatches and gradients with what they rest on.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class ISwatchList;

namespace swatchutils {

// Resolution states: what the resolution found in the target list.
constexpr int32 kNoCounterpartState = 1;
constexpr int32 kEqualState = 2;
constexpr int32 kDifferingNameState = 3;
constexpr int32 kUnnamedState = 4;
constexpr int32 kTintFoundState = 5;
constexpr int32 kTintMissingState = 6;
constexpr int32 kBookNameState = 7;

// Resolution answers: what the caller does.
constexpr int32 kTakeCounterpartAnswer = 0;
constexpr int32 kMakeNewAnswer = 1;
constexpr int32 kMakeDerivedAnswer = 2;
constexpr int32 kCancelledAnswer = 3;
constexpr int32 kMakeConvertedAnswer = 4;
constexpr int32 kReplaceAnswer = 5;
constexpr int32 kReportDifferingAnswer = 6;

int32 ResolveSwatchInTarget(ISwatchUtils* self, const UIDRef& source, ISwatchList* targetList, bool16 ask,
                            int32 mode, UIDRef* outMatch, int32* outResult);

UIDRef CopySwatchToDatabase(ISwatchUtils* self, const UIDRef& source, IRvUnknown* targetOwner, bool16 resolve,
                            bool16 makeDefault, int32 option);

UIDRef CopyGradientToDatabase(ISwatchUtils* self, const UIDRef& source, IRvUnknown* targetOwner,
                              UIDList* copiedStops, bool16 resolve, bool16 makeDefault);

}  // namespace swatchutils
