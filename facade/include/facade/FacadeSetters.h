// What the change operations share with the property setters: the check of a new swatch
// name and the inks of swatches aliased to a color that was replaced.
#pragma once
#include "facade/ISwatchFacade.h"

class IRenderingObject;

// The host's code for a value out of its range (a tint of 100 or more, or below 0).
constexpr ErrorCode kValueOutOfRangeError = 0x7711;

namespace facade {

// 0 when the swatch may take the name. Not from a script: 0x16310 empty, 0x16323 "All"
// or a process ink's name, 0x16311 another swatch's, 0x16320 a conflicting one. From a
// script always 0; when a check failed, outUnique gets a unique variant to rename to
// instead (it is cleared in every other case).
ErrorCode ValidateSwatchName(IRenderingObject* swatch, const RvString& name, RvString* outUnique);

// After colors took a new color or model: the named swatches aliased to them take the
// model, and as spot colors their first ink is aliased to the color's first ink.
ErrorCode SyncInksOfReplacedColor(ISwatchList* list, const UIDList& colors, const int32* model);

}  // namespace facade
