// Names the swatch utilities give: unique names, value names and the promotion of local
// colors, the conflict questions and color-book names.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/RvString.h"

class ICommand;

namespace swatchutils {

// False for an empty text or exactly one number ("7", "007", "-2"), true otherwise.
bool16 IsNotSingleNumber(const RvString& text);

RvString GetUniqueSwatchName(ISwatchList* list, const RvString& name, const RvString& suffix, bool16 forceSuffix,
                             bool16 stripTrailingNumber, UniqueNameCache* cache);
// The value name of a color: RGB scaled to 0-255 and CMYK to percent first.
RvString GetValueNameOfColor(const int32& colorSpace, const Q7Vector<RvReal>& values);
RvString GetValueSwatchName(ISwatchUtils* self, ISwatchList* list, int32 colorSpace, const Q7Vector<RvReal>& values,
                            bool16 makeUnique);
bool16 PromoteLocalColor(ISwatchUtils* self, ISwatchList* list, const UID& color, UID* outSwatch);
// The change-color command that makes the color a visible swatch of the name, not yet
// processed (nil when the command cannot be made); one reference for the caller.
ICommand* NewSwatchNamedCmd(ISwatchList* list, const RvString& name, const UID& color);
ErrorCode MakeSwatchNamedCmd(ISwatchList* list, const RvString& name, const UID& color);

int32 ShowColorNameExistsAlert();
int32 AskSwatchConflict(const int32& kind, RvString& name1, bool16 spot, bool16 allowCancel, const RvString& name2);
RvString GetColorBookName(const RvString& colorName);
RvString GetAlternateColorBookSuffix(const RvString& suffix);

}  // namespace swatchutils
