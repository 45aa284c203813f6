// Base of a script object on an object's boss: tags, the type it was given, the boss's
// database and UID as its identity, and the stored tags.
#pragma once
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IScript.h"

// Lets every live script object of a database go (the host's ReleaseDatabaseScriptObjects).
void ReleaseScriptObjectsOf(IDataBase* db);

class VL_API CScript : public CRvUnknown<IScript> {
 public:
  explicit CScript(IRvUnknown* boss);
  ~CScript() override;

  void SetTag(const RvString& tag) override;
  RvString GetTag() const override;
  void SetTag(const RvString& key, const RvString& value) override;
  RvString GetTag(const RvString& key) const override;
  void SetTags(const std::map<RvString, RvString>& tags) override;
  std::map<RvString, RvString> GetTags() const override;
  void ClearTags() override;
  // The type SetObjectType gave; nothing (0) until then.
  ScriptID GetObjectType(const ScriptInfo::RequestContext& context) const override;
  bool16 IsObjectType(const ScriptID& type, const ScriptInfo::RequestContext& context) const override;
  bool16 IsObjectTypeOfElement(const ScriptID& elementID, const ScriptInfo::RequestContext& context) const override;
  ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const override;
  void SetObjectType(const ScriptID& type, const ScriptInfo::RequestContext& context) override;
  // The database of the boss.
  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override;
  // By ID: the boss's UID.
  ScriptObjectSpecifier GetScriptObject(const ScriptInfo::RequestContext& context) const override;
  // The session's application script by default.
  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext& context) const override;
  // True once the script engine's clients were told to let it go, or when the boss no
  // longer belongs to the database it had.
  bool16 HasBeenDeleted(const ScriptInfo::RequestContext& context) const override;
  bool16 IsEqual(const IScript* other, const ScriptInfo::RequestContext& context) const override;
  void RegisterClientObject(IRvUnknown* client) override;
  void UnregisterClientObject(IRvUnknown* client) override;
  // Its clients forget it, and requests to it answer kScriptObjectDeletedError from now on.
  void NotifyClientObjectsToReleaseMe() override;

  // The stored form: the tags, bounded by what the stream holds.
  void ReadWrite(IRvStream* stream, const ImplementationID& impl);

 protected:
  ScriptID fType;

 private:
  RvString fTag;
  std::map<RvString, RvString> fTags;
  std::vector<IRvUnknown*> fClients;  // not counted: clients unregister before they go
  bool fInDataBase = false;
  bool fReleased = false;

  friend void ReleaseScriptObjectsOf(IDataBase* db);
};
