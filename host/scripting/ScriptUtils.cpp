// The host's script utilities, error reports and edition restriction, and the
// application's script object.
#include "vellora/CScript.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IApplication.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/PrefsScriptProvider.h"
#include "vlhost/Preferences.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Scripting.h"

namespace {

constexpr ImplementationID kScriptUtilsImpl{0xf1800};
constexpr ImplementationID kScriptErrorUtilsImpl{0xf1801};
constexpr ImplementationID kScriptEditRestrictionImpl{0xf1802};
constexpr ImplementationID kApplicationScriptImpl{0xf1803};
constexpr ScriptID kApplicationType = MakeScriptID("capp");
constexpr ScriptID kNothing = MakeScriptID("nada");

std::vector<const void*>& Released() {
  static std::vector<const void*> released;
  return released;
}

class ApplicationScript : public CScript {
 public:
  explicit ApplicationScript(IRvUnknown* boss) : CScript(boss) { fType = kApplicationType; }
  // The application names no context beyond itself.
  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext&) const override {
    return QueryInterface(iid);
  }
};
VL_HOST_IMPLEMENTATION(ApplicationScript, kApplicationScriptImpl);

class ScriptUtils : public CRvUnknown<IScriptUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  IScript* QueryApplicationScript() override {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IScript*>(application->QueryInterface(kScriptIID)) : nullptr;
  }
  bool16 TestRequestContext(const ScriptInfo::RequestContext&) override {
    return vlhost::GetScriptHostSettings().testRequestContext;
  }
  bool16 NullObjectIsError(const ScriptInfo::RequestContext&) override {
    return vlhost::GetScriptHostSettings().nullObjectIsError;
  }
  void ReleaseDatabaseScriptObjects(IDataBase* db) override {
    Released().push_back(db);
    ReleaseScriptObjectsOf(db);
  }
  bool16 IsScriptRunning() const override {
    return vlhost::GetScriptHostSettings().scriptRunning || vlhost::IsScriptRequestRunning() ? kTrue : kFalse;
  }
  IRvUnknown* QueryObjectOfScript(IScript* script, const ScriptInfo::RequestContext&) override {
    return script ? script->QueryInterface(kRvUnknownIID) : nullptr;
  }
  IRvUnknown* QueryRequestTarget(const ScriptInfo::RequestContext& context, IScript* script) override {
    if (!script) return nullptr;
    InterfacePtr<IPrefsScriptObject> prefs(script, UseDefaultIID());
    if (!prefs) return QueryObjectOfScript(script, context);
    IScript* parent = prefs->GetParent();
    if (!parent) return nullptr;
    if (parent->GetObjectType(context) == kApplicationType) {
      ISession* session = GetExecutionContextSession();
      return session ? session->QueryWorkspace() : nullptr;
    }
    return vlhost::QueryDataBaseWorkspace(parent->GetDataBase(context));
  }
  bool16 IsNothingValue(const ScriptData& value) override {
    if (value.GetType() == ScriptData::kNone) return kTrue;
    ScriptID code;
    return value.GetEnumeration(&code) == 0 && code == kNothing;
  }
};
VL_HOST_IMPLEMENTATION(ScriptUtils, kScriptUtilsImpl);

class ScriptErrorUtils : public CRvUnknown<IScriptErrorUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  ErrorCode MissingParameterError(IScriptRequestData* request, const ScriptID& code) override {
    return Report(request, code, kScriptMissingParameterError, "missing");
  }
  ErrorCode InvalidParameterError(IScriptRequestData* request, const ScriptID& code, ErrorCode error) override {
    return Report(request, code, error ? error : kInvalidScriptValueError, "invalid");
  }
  ErrorCode ReadOnlyPropertyError(IScriptRequestData* request, const ScriptID& property) override {
    return Report(request, property, kScriptReadOnlyPropertyError, "read-only");
  }

 private:
  // Requests the host made keep the report; others only get the code back.
  static ErrorCode Report(IScriptRequestData* request, ScriptID code, ErrorCode error, const char* kind) {
    if (auto* own = dynamic_cast<vlhost::ScriptRequest*>(request)) own->AddError({code, error, kind});
    return error;
  }
};
VL_HOST_IMPLEMENTATION(ScriptErrorUtils, kScriptErrorUtilsImpl);

class ScriptEditRestriction : public CRvUnknown<IScriptEditRestriction> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsTargetRestricted(const ScriptInfo::RequestContext&, IScript*) override {
    return vlhost::GetScriptHostSettings().restrictTargets;
  }
};
VL_HOST_IMPLEMENTATION(ScriptEditRestriction, kScriptEditRestrictionImpl);

}  // namespace

namespace vlhost {
const std::vector<const void*>& ReleasedScriptDataBases() { return Released(); }
}  // namespace vlhost
