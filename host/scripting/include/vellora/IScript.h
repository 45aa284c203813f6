// The script object of a persistent object: its identity for scripts.
#pragma once
#include <map>

#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/ScriptData.h"
#include "vellora/ScriptInfo.h"

class IDataBase;
class IRvStream;

constexpr RvIID kScriptIID{0x7703};

// How a script names an object: by name, by ID or by index, with the value of that form.
struct ScriptObjectSpecifier {
  static constexpr ScriptID kByName = MakeScriptID("name");
  static constexpr ScriptID kByID = MakeScriptID("ID  ");
  static constexpr ScriptID kByIndex = MakeScriptID("indx");
  ScriptID form;
  ScriptData value;
  ScriptID objectType;
};

// What the host knows of a type: its code and the code of its parent type.
struct ScriptObjectInfo {
  ScriptID type;
  ScriptID parentType;
};

class IScript : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptIID;

  virtual void SetTag(const RvString& tag) = 0;
  virtual RvString GetTag() const = 0;
  virtual void SetTag(const RvString& key, const RvString& value) = 0;
  virtual RvString GetTag(const RvString& key) const = 0;
  virtual void SetTags(const std::map<RvString, RvString>& tags) = 0;
  virtual std::map<RvString, RvString> GetTags() const = 0;
  virtual void ClearTags() = 0;
  virtual ScriptID GetObjectType(const ScriptInfo::RequestContext& context) const = 0;
  virtual bool16 IsObjectType(const ScriptID& type, const ScriptInfo::RequestContext& context) const = 0;
  virtual bool16 IsObjectTypeOfElement(const ScriptID& elementID, const ScriptInfo::RequestContext& context) const = 0;
  virtual ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const = 0;
  virtual void SetObjectType(const ScriptID& type, const ScriptInfo::RequestContext& context) = 0;
  virtual IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const = 0;
  virtual ScriptObjectSpecifier GetScriptObject(const ScriptInfo::RequestContext& context) const = 0;
  // An interface of the object this script object names as its context (a document's
  // application, a window's document), with a reference added.
  virtual IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext& context) const = 0;
  virtual bool16 HasBeenDeleted(const ScriptInfo::RequestContext& context) const = 0;
  virtual bool16 IsEqual(const IScript* other, const ScriptInfo::RequestContext& context) const = 0;
  virtual void RegisterClientObject(IRvUnknown* client) = 0;
  virtual void UnregisterClientObject(IRvUnknown* client) = 0;
  virtual void NotifyClientObjectsToReleaseMe() = 0;
};
