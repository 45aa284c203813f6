// The shared reference counting of script providers and objects, and the edition gate.
#include "scripting/ScriptFrame.h"

#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/MLocaleSetting.h"


// These six functions keep no count of their own: each passes its call on to the boss, for
// providers and objects alike.
IRvUnknown* ScriptProviderQueryInterface(IRvUnknown* boss, RvIID iid) { return QueryThroughBoss(boss, iid); }
void ScriptProviderAddRef(IRvUnknown* boss) { AddRefBoss(boss); }
void ScriptProviderRelease(IRvUnknown* boss) { ReleaseBoss(boss); }
IRvUnknown* ScriptObjectQueryInterface(IRvUnknown* boss, RvIID iid) { return QueryThroughBoss(boss, iid); }
void ScriptObjectAddRef(IRvUnknown* boss) { AddRefBoss(boss); }
void ScriptObjectRelease(IRvUnknown* boss) { ReleaseBoss(boss); }

namespace ScriptEditionGate {

bool FeatureSetTestHolds() {
  // Only the high byte counts: 0x0203 masks to 0x0200 and passes, while 0x0103 masks to 0x0100 and
  // does not.
  uint16 code = MLocaleSetting::GetLocale().GetFeatureSet() & 0xFF00;
  return code == 0x0200 || code == 0xFF00;
}

namespace {
bool ContextExempts(IScriptRequestData* request) {
  Utils<IScriptUtils> utils;
  return utils && utils->TestRequestContext(request->GetRequestContext());
}
bool TargetRestricted(IScriptRequestData* request, IScript* target) {
  Utils<IScriptEditRestriction> restriction;
  return restriction && restriction->IsTargetRestricted(request->GetRequestContext(), target);
}
}  // namespace

bool RefusesMethod(IScriptRequestData* request, IScript* target) {
  // A null request or a failed feature set test refuses nothing. The exemption is asked before the
  // restriction, so an exempt context passes even on a restricted target.
  if (!request || !FeatureSetTestHolds()) return false;
  if (ContextExempts(request)) return false;
  return TargetRestricted(request, target);
}

bool RefusesPropertyAccess(IScriptRequestData* request, IScript* target) {
  // RefusesMethod comes first because it is false for a null request, which keeps IsSetRequest
  // from being called on one. Reads are never refused.
  return RefusesMethod(request, target) && request->IsSetRequest();
}

// Differs from RefusesMethod in one point: no request context is exempt.
bool RefusesSwatchMethod(IScriptRequestData* request, IScript* target) {
  if (!request || !FeatureSetTestHolds()) return false;
  return TargetRestricted(request, target);
}

}  // namespace ScriptEditionGate
