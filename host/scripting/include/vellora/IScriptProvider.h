// A script provider: answers the methods and properties scripts address to objects of
// the types it is registered for, and the elements of collections.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptData.h"

class IScript;
class IScriptRequestData;

constexpr RvIID kScriptProviderIID{0xfdd80};

class IScriptProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptProviderIID;

  // The objects of a request with no target (a collection of the application).
  virtual ErrorCode GetObject(IScriptRequestData* request, IScript* parent) = 0;
  virtual ErrorCode HandleMethodOnObjects(const ScriptID& method, IScriptRequestData* request,
                                          const ScriptObjectList& targets) = 0;
  virtual ErrorCode AccessPropertyOnObjects(const ScriptID& property, IScriptRequestData* request,
                                            const ScriptObjectList& targets) = 0;
  virtual ErrorCode AccessProperties(IScriptRequestData* request, IScript* target) = 0;
  virtual ~IScriptProvider() = default;
  virtual ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PreAccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PostAccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PostAccessProperties(IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode AccessParent(IScriptRequestData* request, IScript* target) = 0;

  // Collections (RepresentScriptProvider); a plain provider answers "not supported".
  virtual ErrorCode GetObjectByIndex(IScriptRequestData* request, IScript* parent, int32 index) = 0;
  virtual ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) = 0;
  virtual ErrorCode GetObjectByID(IScriptRequestData* request, IScript* parent) = 0;
  virtual ErrorCode GetObjectAll(IScriptRequestData* request, IScript* parent) = 0;
  virtual int32 GetNumObjects(const IScriptRequestData* request, IScript* parent) = 0;
};
