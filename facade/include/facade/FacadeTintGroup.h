// What the changes of tints, mixed inks and mixed-ink groups share: the recording of a
// color change.
#pragma once
#include "facade/ISwatchFacade.h"
#include "vellora/AutomationContext.h"

class IRenderingObject;

namespace facade::tintgroup {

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
