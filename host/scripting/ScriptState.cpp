// The scripting state utilities: a script runs while a script request does, or while the
// host's settings say so (tests and the CLI set it), and the version it was written for.
#include "vellora/CRvUnknown.h"
#include "vellora/IScriptStateUtils.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Scripting.h"

namespace {

constexpr ImplementationID kScriptStateUtilsImpl{0xf3401};

class ScriptStateUtils : public CRvUnknown<IScriptStateUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsScriptRunning() const override {
    return vlhost::GetScriptHostSettings().scriptRunning || vlhost::IsScriptRequestRunning() ? kTrue : kFalse;
  }
  ScriptInfo::ScriptVersion GetRequestScriptVersion() const override {
    const vlhost::ScriptHostSettings& settings = vlhost::GetScriptHostSettings();
    if (settings.requestVersion) return *settings.requestVersion;
    return vlhost::RunningRequestVersion().value_or(ScriptInfo::RequestContext().GetVersion());
  }
  bool16 IsAuxValueAvailable() const override { return kFalse; }
  ScriptAuxValue GetAuxValue() const override { return {}; }
};
VL_HOST_IMPLEMENTATION(ScriptStateUtils, kScriptStateUtilsImpl);

}  // namespace
