// The color provider's two methods, kept beside its properties: "crel" of a color or a
// tint and "aucl", which lists every unnamed color as a swatch.
#pragma once
#include "vellora/IScript.h"
#include "vellora/IScriptRequestData.h"

namespace colorscript {

ErrorCode CreateColorSwatch(IScriptRequestData* request, IScript* target);
ErrorCode AddUnnamedColors(IScriptRequestData* request, IScript* target);

}  // namespace colorscript
