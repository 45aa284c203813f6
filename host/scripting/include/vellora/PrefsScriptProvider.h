// Providers of an object that exists once per parent (a singleton), and of preferences
// objects: a property of the parent answers an object standing for the parent's
// preferences of one kind.
#pragma once
#include "vellora/CScriptProvider.h"
#include "vellora/IScript.h"

// The preferences object's link to its parent.
constexpr RvIID kPrefsScriptObjectIID{0xfdd95};

class IPrefsScriptObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrefsScriptObjectIID;
  virtual void SetParent(IScript* parent, const ScriptID& type) = 0;
  // Without a reference.
  virtual IScript* GetParent() const = 0;
};

class VL_API SingletonScriptProvider : public RepresentScriptProvider {
 public:
  explicit SingletonScriptProvider(IRvUnknown* boss) : RepresentScriptProvider(boss) {}

  int32 GetNumObjects(const IScriptRequestData* request, IScript* parent) override;
  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, int32 n, ScriptObjectList& out) override;

 protected:
  // The one object of the parent, with a reference added.
  virtual IScript* QuerySingleton(const IScriptRequestData* request, IScript* parent) = 0;
};

class VL_API PrefsScriptProvider : public SingletonScriptProvider {
 public:
  explicit PrefsScriptProvider(IRvUnknown* boss) : SingletonScriptProvider(boss) {}

  // The objects of type objectType, of boss class scriptClass, are what property answers
  // on a parent.
  void DefinePreference(const ScriptID& objectType, const ScriptID& property, const ClassID& scriptClass);

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override;

 protected:
  IScript* QuerySingleton(const IScriptRequestData* request, IScript* parent) override;

 private:
  ScriptID fType;
  ScriptID fProperty;
  ClassID fScriptClass;
};
