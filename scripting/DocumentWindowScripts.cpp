// The script objects of documents and of their windows, and the observers that let the
// script engine let go of them when a window or a document goes.
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentPrivate.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/CObserver.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IContextObjects.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

constexpr ImplementationID kDocScriptImpl{0x1630b};
constexpr ImplementationID kLayoutWindowScriptImpl{0x1630d};
constexpr ImplementationID kWindowScriptImpl{0x1630f};
constexpr ImplementationID kStoryWindowScriptImpl{0x16310};
constexpr ImplementationID kWindowScriptObserverImpl{0x16311};
constexpr ImplementationID kDocumentScriptObserverImpl{0x16316};

// What a window announces on its own subject when it goes.
constexpr RvIID kWindowProtocol{0x112};
constexpr ClassID kWindowClosingMsg{0x119};

class DocScript : public QuireScriptObject {
 public:
  explicit DocScript(IRvUnknown* boss) : QuireScriptObject(boss) {}

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return ScriptCodes::kDocument; }

  // A document's context is the application.
  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext&) const override {
    Utils<IScriptUtils> utils;
    InterfacePtr<IScript> application(utils ? utils->QueryApplicationScript() : nullptr);
    return application ? application->QueryInterface(iid) : nullptr;
  }

  // Newer scripts know a document by its serial number, older ones by its name.
  ScriptObjectSpecifier GetScriptObject(const ScriptInfo::RequestContext& context) const override {
    ScriptObjectSpecifier specifier;
    specifier.objectType = ScriptCodes::kDocument;
    InterfacePtr<IDocument> document(this, UseDefaultIID());
    if (!context.IsOlderThan(ScriptInfo::kLY5ScriptVersion)) {
      InterfacePtr<IDocumentPrivate> serial(document, UseDefaultIID());
      specifier.form = ScriptCodes::kFormID;
      specifier.value.SetInt32(serial ? serial->GetSerialNumber() : 0);
      return specifier;
    }
    RvString name;
    if (document) document->GetName(name);
    specifier.form = ScriptCodes::kFormName;
    specifier.value.SetRvString(name);
    return specifier;
  }
};
QUIRE_PERSISTENT_IMPLEMENTATION(DocScript, kDocScriptImpl);

// Every window that gets a script object has its observer attached, so that the script
// engine hears of the window's end.
class WindowScript : public QuireScriptObject {
 public:
  explicit WindowScript(IRvUnknown* boss) : QuireScriptObject(boss) {
    InterfacePtr<IObserver> observer(boss, kScriptObserverIID);
    if (observer) observer->AutoAttach();
  }

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return ScriptCodes::kWindow; }

  // A window's context is the document it shows.
  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext&) const override {
    InterfacePtr<IContextObjects> context(this, UseDefaultIID());
    IRvUnknown* document = context ? context->GetContextObject(kDocumentIID) : nullptr;
    return document ? document->QueryInterface(iid) : nullptr;
  }

  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override {
    InterfacePtr<IDocument> document(static_cast<IDocument*>(QueryTargetInterface(kDocumentIID, context)));
    return document ? ::GetDataBase(document.get()) : nullptr;
  }
};
QUIRE_PERSISTENT_IMPLEMENTATION(WindowScript, kWindowScriptImpl);

// In the editorial product every window is a plain window to scripts.
class StoryWindowScript : public WindowScript {
 public:
  using WindowScript::WindowScript;
  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override {
    return ScriptEditionGate::FeatureSetTestHolds() ? ScriptCodes::kWindow : ScriptCodes::kStoryWindow;
  }
};
QUIRE_PERSISTENT_IMPLEMENTATION(StoryWindowScript, kStoryWindowScriptImpl);

class LayoutWindowScript : public WindowScript {
 public:
  using WindowScript::WindowScript;
  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override {
    return ScriptEditionGate::FeatureSetTestHolds() ? ScriptCodes::kWindow : ScriptCodes::kLayoutWindow;
  }
};
QUIRE_PERSISTENT_IMPLEMENTATION(LayoutWindowScript, kLayoutWindowScriptImpl);

class WindowScriptObserver : public CObserver {
 public:
  explicit WindowScriptObserver(IRvUnknown* boss) : CObserver(boss, kScriptObserverIID) {}

  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject) subject->AttachObserver(this, kWindowProtocol, kScriptObserverIID);
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject) subject->DetachObserver(this, kWindowProtocol, kScriptObserverIID);
  }

  // Reacts once: the window's end lets the script engine's clients go, and the observer
  // goes with it.
  void Update(const ClassID& theChange, ISubject*, const RvIID& protocol, void* changedBy) override {
    if (protocol != kWindowProtocol || theChange != kWindowClosingMsg) return;
    InterfacePtr<IScript> script;
    if (changedBy) script.reset(static_cast<IScript*>(static_cast<IRvUnknown*>(changedBy)->QueryInterface(kScriptIID)));
    if (script) script->NotifyClientObjectsToReleaseMe();
    AutoDetach();
  }
};
QUIRE_IMPLEMENTATION(WindowScriptObserver, kWindowScriptObserverImpl);

InterfacePtr<ISubject> QueryDocumentListSubject() {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  return list ? InterfacePtr<ISubject>(list, UseDefaultIID()) : InterfacePtr<ISubject>();
}

class DocumentScriptObserver : public CObserver {
 public:
  explicit DocumentScriptObserver(IRvUnknown* boss) : CObserver(boss, kScriptObserverIID) {}

  void AutoAttach() override {
    if (InterfacePtr<ISubject> subject = QueryDocumentListSubject())
      subject->AttachObserver(this, kDocumentListIID, kScriptObserverIID);
  }
  void AutoDetach() override {
    if (InterfacePtr<ISubject> subject = QueryDocumentListSubject())
      subject->DetachObserver(this, kDocumentListIID, kScriptObserverIID);
  }

  // A document about to close: its database's script objects are let go before the
  // close is done.
  void Update(const ClassID& theChange, ISubject*, const RvIID& protocol, void* changedBy) override {
    if (protocol != kDocumentListIID || !changedBy) return;
    auto* command = static_cast<ICommand*>(changedBy);
    {
      Utils<IDocOpenUtils> open;
      if (!open || !open->IsDocumentCloseCommand(theChange, ::GetClass(command))) return;
    }
    if (command->GetCommandState() != ICommand::kNotDone) return;
    const UIDList* items = command->GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    Utils<IScriptUtils> utils;
    if (utils) utils->ReleaseDatabaseScriptObjects(db);
  }
};
QUIRE_IMPLEMENTATION(DocumentScriptObserver, kDocumentScriptObserverImpl);

}  // namespace
