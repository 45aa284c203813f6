// A script request as a provider sees it: its parameters or new value, its results, the
// kind of access and what it asks for.
#pragma once
#include "vellora/ScriptData.h"
#include "vellora/ScriptInfo.h"

class IScript;

// The element a collection request asks for: its code names the list a lookup answers.
struct ScriptElementInfo {
  ScriptID elementID;
  ScriptID GetScriptID() const { return elementID; }
};

// Not a boss interface: the host makes one per request and hands it to providers, and
// action recording makes counted ones that describe what a user did.
class IScriptRequestData {
 public:
  virtual ~IScriptRequestData() = default;
  // The value passed under a code: a parameter, or the new value of the property being
  // set; non-zero when absent or unreadable.
  virtual ErrorCode GetRequestValue(const ScriptID& code, ScriptData* out) const = 0;
  virtual void AddReturnValue(IScript* target, const ScriptID& code, const ScriptData& value) = 0;
  virtual bool16 IsGetRequest() const = 0;
  virtual bool16 IsSetRequest() const = 0;
  virtual const ScriptInfo::RequestContext& GetRequestContext() const = 0;
  virtual ScriptID GetRequestedObjectType() const = 0;
  virtual ScriptElementInfo GetRequestElementInfo() const = 0;
  virtual ScriptData GetSpecifierValue() const = 0;

  // Describing a recorded request.
  virtual void AppendParameter(const ScriptID& key, const ScriptData& value) = 0;
  virtual void SetRequestMethod(const ScriptID& method) = 0;
  virtual void SetCreateObjectType(const ScriptID& type) = 0;
  virtual void AddPropertyElementID(const ScriptID& property) = 0;
  virtual void SetCreationFlag(int32 flag) = 0;

  // A request of a running script belongs to the one who made it and counts nothing.
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;
};
