// The facade's recording helpers: the targets of a recorded atom, each swatch named by
// 'name' and then by 'indx', in the workspace of the first.
#pragma once
#include <vector>

#include "vellora/AutomationContext.h"
#include "vellora/IScript.h"
#include "vellora/UIDList.h"

namespace facade {

// The bind policy of every specifier-list target the facade records.
constexpr int32 kBindBySpecifiers = 0;

// The caller owns the answer.
AutomationSpecifierLists* BuildSwatchSpecifier(const std::vector<InterfacePtr<IScript>>& objects,
                                              AutomationContext* context, RvString& workspace);
// The script objects of the list's entries, from its database.
AutomationSpecifierLists* RecordSwatchEvent(const UIDList& swatches, AutomationContext* context, RvString& workspace);
// The script objects of the inks, in order; what is no ink is left out.
ScriptObjectList InkScriptObjects(const UIDList& inks);

AutomationSpecifierLists* BuildSwatchSpecifierForObject(IRvUnknown* object, AutomationContext* context,
                                                       RvString& workspace);

}  // namespace facade
