// The script object of a document: type "docu", named by its serial number for newer
// scripts and by its name for older ones.
#include "documents/IDocument.h"
#include "documents/IDocumentPrivate.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace {

// Gives scripts a document's object type and the specifier by which they can refer to it again, by
// ID or by name according to the script version in the request context. Both forms are read from
// interfaces on the boss this object belongs to. Queries for the target go to the application's
// script object instead.
constexpr ImplementationID kDocScriptImpl{0x1630b};

class DocScript : public QuireScriptObject {
 public:
  explicit DocScript(IRvUnknown* boss) : QuireScriptObject(boss) { fType = ScriptCodes::kDocument; }

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return ScriptCodes::kDocument; }

  ScriptObjectSpecifier GetScriptObject(const ScriptInfo::RequestContext& context) const override {
    ScriptObjectSpecifier specifier;
    specifier.objectType = ScriptCodes::kDocument;
    // The specifier is returned even when the interface it needs is absent: the ID is then 0, or
    // the name stays as default-constructed.
    if (!context.IsOlderThan(ScriptInfo::kLY5ScriptVersion)) {
      InterfacePtr<IDocumentPrivate> serial(fBoss, UseDefaultIID());
      specifier.form = ScriptObjectSpecifier::kByID;
      specifier.value.SetInt32(serial ? serial->GetSerialNumber() : 0);
    } else {
      InterfacePtr<IDocument> document(fBoss, UseDefaultIID());
      RvString name;
      if (document) document->GetName(name);
      specifier.form = ScriptObjectSpecifier::kByName;
      specifier.value.SetRvString(name);
    }
    return specifier;
  }

  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext&) const override {
    Utils<IScriptUtils> utils;
    InterfacePtr<IScript> application(utils ? utils->QueryApplicationScript() : nullptr);
    // The local pointer releases the application script on return, so the caller holds only the
    // reference obtained by this query.
    return application ? application->QueryInterface(iid) : nullptr;
  }
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DocScript, kDocScriptImpl);
