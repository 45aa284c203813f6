// Singleton and preferences providers, and the preferences object.
#include "vellora/CScript.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/ObjectModel.h"
#include "vellora/PrefsScriptProvider.h"
#include "vlhost/HostImplementation.h"

// Gives scripts access to objects of which a parent has exactly one, preferences among them. The
// singleton provider reports a count of one and gets the object from QuerySingleton; the
// preferences provider implements that by creating a new script object per request and linking it
// to its parent. DefinePreference has to come first, since without a valid script class no object
// is made. The link and the script are two interfaces on one boss: the link receives the parent
// and type, and the script stores them.
int32 SingletonScriptProvider::GetNumObjects(const IScriptRequestData*, IScript*) { return 1; }

// Index 0 is the one valid position, matching the count of one. A null from QuerySingleton gives
// the same error as a bad index.
ErrorCode SingletonScriptProvider::AppendNthObject(const IScriptRequestData* request, IScript* parent, int32 n,
                                                   ScriptObjectList& out) {
  if (n != 0) return kScriptNoTargetObjectError;
  IScript* object = QuerySingleton(request, parent);
  if (!object) return kScriptNoTargetObjectError;
  out.emplace_back(object);
  return 0;
}

void PrefsScriptProvider::DefinePreference(const ScriptID& objectType, const ScriptID& property,
                                           const ClassID& scriptClass) {
  fType = objectType;
  fProperty = property;
  fScriptClass = scriptClass;
}

ErrorCode PrefsScriptProvider::AccessProperty(const ScriptID& property, IScriptRequestData* request,
                                              IScript* target) {
  // Before DefinePreference has run fProperty is invalid, and the validity test then sends even an
  // equally invalid property to the base class.
  if (property != fProperty || !fProperty.IsValid()) return SingletonScriptProvider::AccessProperty(property, request, target);
  // The property yields the preferences object itself, so it can be read but not assigned.
  if (!request->IsGetRequest()) return kScriptReadOnlyPropertyError;
  InterfacePtr<IScript> object(QuerySingleton(request, target));
  if (!object) return kScriptNoTargetObjectError;
  ScriptData value;
  value.SetObject(object.get());
  request->AddReturnValue(target, property, value);
  return 0;
}

// Returns a reference the caller must release, or null without a parent, a valid script class or
// both needed interfaces. Successive calls return different objects, so nothing kept in one shows
// up in the next.
IScript* PrefsScriptProvider::QuerySingleton(const IScriptRequestData* request, IScript* parent) {
  if (!parent || !fScriptClass.IsValid()) return nullptr;
  InterfacePtr<IScript> object(CreateObject<IScript>(fScriptClass));
  InterfacePtr<IPrefsScriptObject> link(object, UseDefaultIID());
  if (!object || !link) return nullptr;
  link->SetParent(parent, fType);
  // The request may be null; the object then has just the type that SetParent gave it.
  if (request) object->SetObjectType(fType, request->GetRequestContext());
  return object.forget();
}

namespace {

constexpr ImplementationID kPrefsScriptImpl{0xf1903};
constexpr ImplementationID kPrefsScriptLinkImpl{0xf1904};

// The preferences object: its type, and its parent held while it lives.
class PrefsScript : public CScript {
 public:
  using CScript::CScript;
  void Link(IScript* parent, const ScriptID& type) {
    // The reference is taken before reset drops the old one, so linking the same parent again
    // cannot free it in between.
    if (parent) parent->AddRef();
    fParent.reset(parent);
    fType = type;
  }
  IScript* Parent() const { return fParent.get(); }

 private:
  InterfacePtr<IScript> fParent;
};
VL_HOST_IMPLEMENTATION(PrefsScript, kPrefsScriptImpl);

class PrefsScriptLink : public CRvUnknown<IPrefsScriptObject> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetParent(IScript* parent, const ScriptID& type) override {
    if (PrefsScript* script = Script()) script->Link(parent, type);
  }
  // The pointer is borrowed: no reference is added for the caller, and it stays good while the
  // preferences object holds its parent.
  IScript* GetParent() const override {
    PrefsScript* script = Script();
    return script ? script->Parent() : nullptr;
  }

 private:
  // Finds the script on the same boss. The cast gives null if that boss carries another IScript
  // implementation; SetParent then does nothing and GetParent returns null.
  PrefsScript* Script() const {
    InterfacePtr<IScript> script(fBoss, UseDefaultIID());
    return dynamic_cast<PrefsScript*>(script.get());
  }
};
VL_HOST_IMPLEMENTATION(PrefsScriptLink, kPrefsScriptLinkImpl);

}  // namespace
