// The swatch provider's methods: save, load, add from a color book, duplicate, merge and
// delete, each one call of the swatch facade.
#pragma once
#include "vellora/IScript.h"
#include "vellora/IScriptRequestData.h"

namespace SwatchScriptMethods {

// Codes the requested script version or a replacement may be refused with.
constexpr ErrorCode kReplacementIsSelfError = 0x77a0;
constexpr ErrorCode kColorBookSwatchExistsError = 0x16313;
constexpr ErrorCode kSwatchNotDuplicableError = 0x16331;
constexpr ErrorCode kColorBookColorNotFoundError = 0x16338;

ErrorCode SaveSwatches(IScriptRequestData* request, IScript* target);
ErrorCode LoadSwatches(IScriptRequestData* request, IScript* target);
ErrorCode AddFromColorBook(const ScriptID& method, IScriptRequestData* request, IScript* target);
ErrorCode Duplicate(IScriptRequestData* request, IScript* target);
ErrorCode Merge(IScriptRequestData* request, IScript* target);
ErrorCode Delete(IScriptRequestData* request, IScript* target);

}  // namespace SwatchScriptMethods
