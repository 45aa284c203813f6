// Swatch values between two documents' working profiles: whether a swatch copied into
// another document needs its values converted, the target's counterpart of a converted
// color, and the conversion of copies already in the target.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IDataBase;
class ISwatchList;

namespace swatchutils {

// What ConvertSwatchForTarget answers beside the states it passes on.
constexpr int32 kTakeCounterpart = 0;
constexpr int32 kMakeNewSwatch = 1;
constexpr int32 kConversionCancelled = 3;
constexpr int32 kMakeConvertedSwatch = 4;

int32 ConvertSwatchForTarget(int32 state, bool16 mayAsk, const UIDRef& source, ISwatchList* targetList,
                             UIDRef* outMatch, bool16 questionFlag);

// True when targetList holds a swatch whose color is the source's converted from
// sourceProfile to targetProfile (8 bits a channel), written to outMatch.
bool16 ConvertColorToTargetSettings(IRvUnknown* sourceProfile, IRvUnknown* targetProfile, const UIDRef& source,
                                    ISwatchList* targetList, UIDRef* outMatch);

ErrorCode ConvertSwatchValuesToTarget(IRvUnknown* owner, const UIDList& sources, const UIDList& targets,
                                      IDataBase* targetDatabase);

}  // namespace swatchutils
