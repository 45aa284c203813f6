// The parameters the document scripts' print methods share: how a value is told an
// enumeration, how a bad one is reported, and the "usng" print preset.
#pragma once
#include "vellora/IScriptRequestData.h"
#include "vellora/RvString.h"
#include "vellora/ScriptData.h"

namespace scriptprint {

bool IsEnumeration(const ScriptData& value);
// The request's invalid-parameter report on code; its answer.
ErrorCode Invalid(IScriptRequestData* request, const ScriptID& code);
// The print presets' default name, untranslated.
const RvString& DefaultPresetName();
// The name of the preset "usng" asks for ('Dflt' the default one, 'Cstm' none, a name, or
// a print preset object); presetName is left as it is without the parameter.
ErrorCode ReadPresetName(IScriptRequestData* request, RvString& presetName);

}  // namespace scriptprint
