// What every script provider and script object of the plug-in shares: reference counting
// through the boss, the edition gate and the version test.
#pragma once
#include "vellora/CScript.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IScriptRequestData.h"

// The one behaviour of both sets: 0x132 answers the boss itself, everything else goes to
// the boss; without a boss there is nothing to answer or count.
IRvUnknown* ScriptProviderQueryInterface(IRvUnknown* boss, RvIID iid);
void ScriptProviderAddRef(IRvUnknown* boss);
void ScriptProviderRelease(IRvUnknown* boss);
IRvUnknown* ScriptObjectQueryInterface(IRvUnknown* boss, RvIID iid);
void ScriptObjectAddRef(IRvUnknown* boss);
void ScriptObjectRelease(IRvUnknown* boss);

// A provider base (CScriptProvider or RepresentScriptProvider) with the shared counting.
template <class Base>
class QuireScriptProvider : public Base {
 public:
  explicit QuireScriptProvider(IRvUnknown* boss) : Base(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return ScriptProviderQueryInterface(this->fBoss, iid); }
  void AddRef() const override { ScriptProviderAddRef(this->fBoss); }
  void Release() const override { ScriptProviderRelease(this->fBoss); }
};

// A script object base with the shared counting.
class QuireScriptObject : public CScript {
 public:
  explicit QuireScriptObject(IRvUnknown* boss) : CScript(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return ScriptObjectQueryInterface(fBoss, iid); }
  void AddRef() const override { ScriptObjectAddRef(fBoss); }
  void Release() const override { ScriptObjectRelease(fBoss); }
};

namespace ScriptEditionGate {
// The locale's feature set is the sibling editorial product's (0x02xx) or undetermined
// (0xFFxx).
bool FeatureSetTestHolds();
// Color and mixed-ink methods: refused when the feature set, no context exemption and
// the host's restriction all say so.
bool RefusesMethod(IScriptRequestData* request, IScript* target);
// Property accesses: as methods, but only a set is refused.
bool RefusesPropertyAccess(IScriptRequestData* request, IScript* target);
// The swatch provider's own methods: no context exemption.
bool RefusesSwatchMethod(IScriptRequestData* request, IScript* target);
}  // namespace ScriptEditionGate

// Behaviour introduced with a version applies to requests not older than it.
inline bool IsRequestOlderThan(const IScriptRequestData* request, const ScriptInfo::ScriptVersion& version) {
  return request && request->GetRequestContext().IsOlderThan(version);
}
