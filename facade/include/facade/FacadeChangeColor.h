// What the change operations share with ChangeColor: the recorder of color changes, the
// recorded flag properties, and the follow-up that keeps aliases of a recolored swatch in
// step with it.
#pragma once
#include "facade/ISwatchFacade.h"
#include "vellora/ScriptID.h"

class FacadeAutomationContext;
class IScriptRequestData;

namespace facade {

// Property element IDs of recorded color changes.
constexpr ScriptID kRecordedNameProperty{0x77a1};
constexpr ScriptID kRecordedSeveralProperties{0x77ad};
constexpr ScriptID kRecordedModelProperty{0x163af};
constexpr ScriptID kRecordedSpaceProperty{0x163b0};
constexpr ScriptID kRecordedValuesProperty{0x163b1};
constexpr ScriptID kRecordedBaseProperty{0x163b4};
constexpr ScriptID kRecordedOverrideProperty{0x163b5};
constexpr ScriptID kRecordedEditableProperty{0x163b6};
constexpr ScriptID kRecordedRemovableProperty{0x163b7};
constexpr ScriptID kRecordedVisibleProperty{0x163b9};
constexpr ScriptID kRecordedInksProperty{0x1f96};

// One atom about the swatches with each given property, named eventName; nothing when no
// property is given or the context hands out no request.
void RecordChangeColor(FacadeAutomationContext& context, const RvString& eventName, const UIDList& swatches,
                       const RvString* name, const UID* base, const int32* colorModel, const UIDList* inks,
                       const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                       const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                       const int32* specialEditInfo);

// Adds the given flag properties to the request; answers how many (0 for no request).
int32 MapSwatchPropertyToScriptID(IScriptRequestData* request, const int32* colorType, const bool16* visible,
                                  const bool16* canDelete, const bool16* canEdit, const int32* specialEditInfo);

// After colors took a new color model: the named swatches aliased to them take it too
// (through the facade's ChangeColor), and for spot their inks alias the colors' inks.
ErrorCode SyncInksOfReplacedColor(ISwatchList* list, const UIDList& colors, const int32* model);

}  // namespace facade
