// What the mixed-ink provider's properties and its creation method share: the script
// codes, the percent rule, and the readers of inks from a request.
#pragma once
#include "scripting/ScriptFrame.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDList.h"

class IDataBase;

namespace mixedinkscript {

constexpr ScriptID kInkNames = MakeScriptID("mxnm");
constexpr ScriptID kComponentSwatches = MakeScriptID("mxsp");
constexpr ScriptID kComponentNames = MakeScriptID("mxsn");

constexpr ErrorCode kTooManyMixedInkInksError = 0x1632c;

// Refuses a percent outside -1e-08 .. 100.00000001 (NaN too); gives a fraction when asked.
ErrorCode CheckScriptPercent(RvReal& value, bool toFraction);
// At most 32 inks and 27 of them non-process; at least two, one of them non-process.
ErrorCode ValidateMixedInkInkList(const UIDList& inks);
// The inks of "mxim" as ink objects, and of "mxnm" as ink names, appended to inks (on db).
ErrorCode ReadInkObjectsParameter(IScriptRequestData* request, IDataBase* db, UIDList& inks);
ErrorCode ReadInkNamesParameter(IScriptRequestData* request, IDataBase* db, UIDList& inks);
// An object list in either of the host's list kinds; a list item that is no object is nil.
ErrorCode ReadObjects(const ScriptData& value, ScriptObjectList& out);
// "crel" of "MxSw" and "MxSg" on the parent.
ErrorCode CreateMixedInkObject(IScriptRequestData* request, IScript* parent);

ErrorCode InvalidParameter(IScriptRequestData* request, const ScriptID& code);

}  // namespace mixedinkscript
