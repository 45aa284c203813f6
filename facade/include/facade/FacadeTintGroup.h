// What the changes of tints, mixed inks and mixed-ink groups share: the check of a new
// swatch name and the recording of a color change.
#pragma once
#include "facade/ISwatchFacade.h"
#include "vellora/AutomationContext.h"

class IRenderingObject;

namespace facade::tintgroup {

// 0, or why the swatch may not take the name. From a script the answer is always 0, and a
// name that would be refused comes back in outUnique made unique; outUnique is cleared
// first.
ErrorCode ValidateSwatchName(IRenderingObject* swatch, const RvString& name, RvString* outUnique);

// One atom about the swatches with the color properties given, named eventName; nothing
// when no property is given.
void RecordChangeColor(FacadeAutomationContext& context, const RvString& eventName, const UIDList& swatches,
                       const RvString* name, const UID* base, const int32* colorModel, const UIDList* inks,
                       const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                       const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                       const int32* specialEditInfo);

// The script objects of the inks, in order; an ink without ink data is left out.
ScriptObjectList InkScriptObjects(const UIDList& inks);

}  // namespace facade::tintgroup
