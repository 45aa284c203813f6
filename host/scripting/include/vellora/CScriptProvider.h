// Base of script providers: every operation a provider does not override answers as the
// host does, and the batch operations run the single ones per target.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IScriptProvider.h"

// The host's answer to a method, property or collection request nobody handles.
constexpr ErrorCode kScriptRequestNotSupportedError = 0x779c;
constexpr ErrorCode kScriptNoTargetObjectError = 0x7796;
constexpr ErrorCode kScriptNotAvailableError = 0x7797;
// The script object's document or window has gone.
constexpr ErrorCode kScriptObjectDeletedError = 0x7799;
constexpr ErrorCode kScriptPropertyNotApplicableError = 0x7798;
constexpr ErrorCode kInvalidScriptValueError = 0x770d;
constexpr ErrorCode kScriptMissingParameterError = 0x770e;
constexpr ErrorCode kScriptReadOnlyPropertyError = 0x770f;
constexpr ErrorCode kScriptEditionRefusedError = 0xa40b;

class VL_API CScriptProvider : public CRvUnknown<IScriptProvider> {
 public:
  explicit CScriptProvider(IRvUnknown* boss) : CRvUnknown<IScriptProvider>(boss) {}

  ErrorCode GetObject(IScriptRequestData* request, IScript* parent) override;
  ErrorCode HandleMethodOnObjects(const ScriptID& method, IScriptRequestData* request,
                                  const ScriptObjectList& targets) override;
  // Pre, access and post for each target; a failing pre skips that target's access.
  ErrorCode AccessPropertyOnObjects(const ScriptID& property, IScriptRequestData* request,
                                    const ScriptObjectList& targets) override;
  ErrorCode AccessProperties(IScriptRequestData* request, IScript* target) override;
  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override;
  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override;
  ErrorCode PreAccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override;
  ErrorCode PostAccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override;
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override;
  ErrorCode PostAccessProperties(IScriptRequestData* request, IScript* target) override;
  ErrorCode AccessParent(IScriptRequestData* request, IScript* target) override;

  ErrorCode GetObjectByIndex(IScriptRequestData* request, IScript* parent, int32 index) override;
  ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) override;
  ErrorCode GetObjectByID(IScriptRequestData* request, IScript* parent) override;
  ErrorCode GetObjectAll(IScriptRequestData* request, IScript* parent) override;
  int32 GetNumObjects(const IScriptRequestData* request, IScript* parent) override;
};

// Base of providers of collections: lookups by index and "all" run on the provider's
// count and appending operations; the results go under the request's element code.
class VL_API RepresentScriptProvider : public CScriptProvider {
 public:
  explicit RepresentScriptProvider(IRvUnknown* boss) : CScriptProvider(boss) {}

  ErrorCode GetObjectByIndex(IScriptRequestData* request, IScript* parent, int32 index) override;
  ErrorCode GetObjectAll(IScriptRequestData* request, IScript* parent) override;

  virtual ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, int32 n,
                                    ScriptObjectList& out);
  virtual ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptObjectList& out);
};
