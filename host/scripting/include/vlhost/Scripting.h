// The host's scripting frame: providers registered by object type and code, requests
// dispatched to them, and the switches tests and the command line set.
#pragma once
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vellora/IScript.h"
#include "vellora/IScriptRequestData.h"

namespace vlhost {

enum class ScriptAccess { kMethod, kGet, kSet, kElements };

// How a collection request names its objects.
enum class ScriptElementForm { kAll, kIndex, kName, kID, kCount };

// One error a provider reported through the script error utilities.
struct ScriptRequestError {
  ScriptID code;
  ErrorCode error = 0;
  std::string kind;  // "missing", "invalid" or "read-only"
};

struct ScriptResult {
  InterfacePtr<IScript> target;
  ScriptID code;
  ScriptData value;
};

class VL_API ScriptRequest : public IScriptRequestData {
 public:
  ScriptRequest(ScriptAccess access, ScriptID code);

  void AddTarget(IScript* target);
  void SetParameter(ScriptID code, const ScriptData& value);
  // The new value of a property set.
  void SetValue(const ScriptData& value) { SetParameter(fCode, value); }
  void SetRequestedObjectType(ScriptID type) { fRequestedType = type; }
  void SetElement(ScriptID element, ScriptElementForm form, const ScriptData& specifier = {});
  void SetVersion(ScriptInfo::ScriptVersion version) { fContext.SetVersion(version); }
  ScriptInfo::RequestContext& Context() { return fContext; }

  ScriptAccess GetAccess() const { return fAccess; }
  ScriptID GetCode() const { return fCode; }
  const ScriptObjectList& GetTargets() const { return fTargets; }
  ScriptElementForm GetElementForm() const { return fForm; }
  const std::vector<ScriptResult>& GetResults() const { return fResults; }
  const std::vector<ScriptRequestError>& GetErrors() const { return fErrors; }
  void AddError(const ScriptRequestError& error) { fErrors.push_back(error); }

  ErrorCode GetRequestValue(const ScriptID& code, ScriptData* out) const override;
  void AddReturnValue(IScript* target, const ScriptID& code, const ScriptData& value) override;
  bool16 IsGetRequest() const override { return fAccess == ScriptAccess::kGet; }
  bool16 IsSetRequest() const override { return fAccess == ScriptAccess::kSet; }
  const ScriptInfo::RequestContext& GetRequestContext() const override { return fContext; }
  ScriptID GetRequestedObjectType() const override { return fRequestedType; }
  ScriptElementInfo GetRequestElementInfo() const override { return {fElement}; }
  ScriptData GetSpecifierValue() const override { return fSpecifier; }

  void AppendParameter(const ScriptID& key, const ScriptData& value) override { fParameters.emplace_back(key, value); }
  void SetRequestMethod(const ScriptID& method) override { fCode = method; }
  void SetCreateObjectType(const ScriptID& type) override { fRequestedType = type; }
  void AddPropertyElementID(const ScriptID& property) override { fProperties.push_back(property); }
  void SetCreationFlag(int32 flag) override { fCreationFlag = flag; }
  void AddRef() const override {}
  void Release() const override {}

  const std::vector<std::pair<ScriptID, ScriptData>>& GetParameters() const { return fParameters; }
  const std::vector<ScriptID>& GetPropertyElementIDs() const { return fProperties; }
  int32 GetCreationFlag() const { return fCreationFlag; }

 private:
  ScriptAccess fAccess;
  ScriptID fCode;
  ScriptObjectList fTargets;
  std::vector<std::pair<ScriptID, ScriptData>> fParameters;
  ScriptInfo::RequestContext fContext;
  ScriptID fRequestedType;
  ScriptID fElement;
  ScriptElementForm fForm = ScriptElementForm::kAll;
  ScriptData fSpecifier;
  std::vector<ScriptResult> fResults;
  std::vector<ScriptRequestError> fErrors;
  std::vector<ScriptID> fProperties;
  int32 fCreationFlag = 0;
};

// A provider boss and what it answers. Registered from the "*.scripts" resources of the
// host and of every loaded plug-in, or by tests.
struct ScriptProviderEntry {
  ClassID providerBoss;
  std::vector<ScriptID> types;       // object types whose methods and properties it answers
  std::vector<ScriptID> methods;
  std::vector<ScriptID> properties;  // empty with "*": every property of its types
  std::vector<ScriptID> elements;    // element types whose collections it answers
  bool allProperties = false;
};

// The object type of the event objects of a range of script events.
struct ScriptEventTypeEntry {
  uint32 first = 0;
  uint32 last = 0;
  ScriptID type;
};

// Reads provider lines: `provider 0xCLASS types "docu" methods "clos" "save" properties
// "pnam" elements "docu"`, `#` comments. Codes are quoted and space-padded to four.
// Lines `events 0xFIRST 0xLAST type "CODE"` give the event objects of those events
// their type; they go into events when given.
VL_API bool ParseScriptProviders(const std::string& text, std::vector<ScriptProviderEntry>& out, std::string& error,
                                 std::vector<ScriptEventTypeEntry>* events = nullptr);
// The type of the event objects of a script event: the first events line of the
// resources that covers it, else "evnt".
VL_API ScriptID ScriptEventObjectType(const ScriptID& eventID);

VL_API void RegisterScriptProvider(const ScriptProviderEntry& entry);
// Forgets every provider registered and the cached provider objects (each host starts
// with none).
VL_API void ResetScriptProviders();

// Runs the request: for each target, the first provider registered for the target's
// type and the code (properties bracketed by pre and post); for a collection request,
// the provider of the element type on the request's first target (the application's
// script when there is none). The answer is the first error; every target is tried.
VL_API ErrorCode RunScriptRequest(ScriptRequest& request);
// One set of several properties on each target, their values the request's parameters by
// property: properties that one provider takes in a row are one access of it (its
// PreAccessProperties, each AccessProperty, its PostAccessProperties), so that it can make
// them one change; a lone property is accessed as RunScriptRequest accesses it. The first
// failure on a target ends that target's sets; the answer is the first error, and failed
// the property it came from (the run's first when its provider's post access failed).
VL_API ErrorCode RunScriptPropertySets(ScriptRequest& request, const std::vector<ScriptID>& properties,
                                       ScriptID* failed = nullptr);

// Switches of the host's answers.
struct ScriptHostSettings {
  bool testRequestContext = false;   // IScriptUtils::TestRequestContext
  bool restrictTargets = false;      // IScriptEditRestriction::IsTargetRestricted
  bool nullObjectIsError = false;
  bool scriptRunning = false;        // IScriptStateUtils::IsScriptRunning besides a running request
  // IScriptStateUtils::GetRequestScriptVersion when set, else the running request's version.
  std::optional<ScriptInfo::ScriptVersion> requestVersion;
};
VL_API ScriptHostSettings& GetScriptHostSettings();
// Whether a script request runs now (RunScriptRequest on the stack).
VL_API bool IsScriptRequestRunning();
// The version of the innermost request running on this thread, if one runs.
VL_API std::optional<ScriptInfo::ScriptVersion> RunningRequestVersion();
// The databases whose script objects were released, in order (for checks).
VL_API const std::vector<const void*>& ReleasedScriptDataBases();

}  // namespace vlhost
