// The host's script utilities (on the utilities boss), its script error reports and its
// edition restriction.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptData.h"
#include "vellora/ScriptInfo.h"

class IDataBase;
class IScript;
class IScriptRequestData;

constexpr RvIID kScriptUtilsIID{0x7715};
constexpr RvIID kScriptErrorUtilsIID{0x770c};
constexpr RvIID kScriptEditRestrictionIID{0xa417};

class IScriptUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptUtilsIID;
  // The application's script object, with a reference added.
  virtual IScript* QueryApplicationScript() = 0;
  virtual bool16 TestRequestContext(const ScriptInfo::RequestContext& context) = 0;
  virtual bool16 NullObjectIsError(const ScriptInfo::RequestContext& context) = 0;
  // The script objects of a document database are about to go.
  virtual void ReleaseDatabaseScriptObjects(IDataBase* db) = 0;
  // The object a script object stands for (its boss), with a reference added.
  virtual IRvUnknown* QueryObjectOfScript(IScript* script, const ScriptInfo::RequestContext& context) = 0;
  // True for the value that stands for no object.
  virtual bool16 IsNothingValue(const ScriptData& value) = 0;
  // What a request on the script object acts on, with a reference added: the workspace of
  // a preferences object's parent (the session's for the application, else the
  // document's), or the object itself.
  virtual IRvUnknown* QueryRequestTarget(const ScriptInfo::RequestContext& context, IScript* script) = 0;
  // True while a script request runs (or the host's settings say a script runs), as
  // IScriptStateUtils answers.
  virtual bool16 IsScriptRunning() const = 0;
  // The name other parts of the system use for QueryObjectOfScript.
  IRvUnknown* QueryTargetObject(IScript* script, const ScriptInfo::RequestContext& context) {
    return QueryObjectOfScript(script, context);
  }
};

// Each report records the error against a code of the request and answers the error
// code the provider then returns.
class IScriptErrorUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptErrorUtilsIID;
  virtual ErrorCode MissingParameterError(IScriptRequestData* request, const ScriptID& code) = 0;
  virtual ErrorCode InvalidParameterError(IScriptRequestData* request, const ScriptID& code, ErrorCode error) = 0;
  virtual ErrorCode ReadOnlyPropertyError(IScriptRequestData* request, const ScriptID& property) = 0;

  // The names other parts of the system use for the first two.
  ErrorCode MissingParameter(IScriptRequestData* request, const ScriptID& code) {
    return MissingParameterError(request, code);
  }
  ErrorCode BadParameter(IScriptRequestData* request, const ScriptID& code, ErrorCode error = 0x770d) {
    return InvalidParameterError(request, code, error);
  }
};
// Other parts of the system know the same utilities under this name.
using IParamErrorUtils = IScriptErrorUtils;

class IScriptEditRestriction : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptEditRestrictionIID;
  // True when scripts may not change the target in the running edition.
  virtual bool16 IsTargetRestricted(const ScriptInfo::RequestContext& context, IScript* target) = 0;
};
