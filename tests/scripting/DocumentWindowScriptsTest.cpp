// The script objects of real documents and of their layout and story windows: types,
// specifiers and contexts; what the observers do when a window or a document goes (a
// request to a closed one's script object answers an error); the zero point and active
// layer a document keeps with undo and saves; the open-window command; and the scrap
// methods of the application, run through the request path on real documents.
#include <gtest/gtest.h>

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentPrivate.h"
#include "documents/IDocumentUtils.h"
#include "scrap/ScrapTestSupport.h"
#include "scripting/ScriptCodes.h"
#include "vellora/CloseDocumentCmd.h"
#include "vellora/CmdUtils.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IActiveContext.h"
#include "vellora/IActiveContextUtils.h"
#include "vellora/IActiveLayer.h"
#include "vellora/IContextObjects.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ILayoutWindowUtils.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IHierarchy.h"
#include "vellora/IObserver.h"
#include "vellora/IScrapController.h"
#include "scrap/IPageItemScrapData.h"
#include "vellora/IScrapSuite.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISubject.h"
#include "vellora/IViewFrame.h"
#include "vellora/IZeroPointPrefs.h"
#include "vellora/Preferences.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Layers.h"
#include "vlhost/Scripting.h"
#include "vlhost/Services.h"
#include "vlhost/SessionStart.h"

namespace {

constexpr ScriptID kPrefs = MakeScriptID("pPrf");  // a landed provider's property of documents
constexpr ErrorCode kScrapSelectionRefusedError = 0x1630b;
constexpr ErrorCode kNoScrapContextError = 0x1630f;
constexpr ErrorCode kScrapPasteRefusedError = 0x16337;
constexpr ImplementationID kScrapSuiteImpl{0xf0b44};

ScriptID Code(const char* text) {
  return ScriptID(static_cast<uint32>(static_cast<uint8>(text[0])) << 24 | static_cast<uint32>(static_cast<uint8>(text[1])) << 16 |
                  static_cast<uint32>(static_cast<uint8>(text[2])) << 8 | static_cast<uint8>(text[3]));
}

InterfacePtr<IScript> ScriptOf(IRvUnknown* object) { return InterfacePtr<IScript>(object, kScriptIID); }

InterfacePtr<IScript> DocumentScriptOf(IDataBase* db) {
  InterfacePtr<IRvUnknown> document(db->Instantiate(db->GetRootUID(), kDocumentIID));
  return ScriptOf(document.get());
}

InterfacePtr<IScript> ApplicationScript() {
  Utils<IScriptUtils> utils;
  return InterfacePtr<IScript>(utils ? utils->QueryApplicationScript() : nullptr);
}

ErrorCode Request(vlhost::ScriptAccess access, ScriptID code, IScript* target) {
  vlhost::ScriptRequest request(access, code);
  if (target) request.AddTarget(target);
  return vlhost::RunScriptRequest(request);
}

InterfacePtr<IPageItemScrapData> ScrapData() {
  InterfacePtr<IScrapController> scrap(GetExecutionContextSession(), kScrapControllerIID);
  InterfacePtr<IRvUnknown> handler(scrap ? scrap->QueryCurrentScrapHandler() : nullptr);
  return InterfacePtr<IPageItemScrapData>(handler, kPageItemScrapDataIID);
}

int32 ChildCount(IDataBase* db, UID parent) {
  InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(db->Instantiate(parent, kHierarchyIID)));
  return node ? node->GetChildCount() : -1;
}

InterfacePtr<IDocumentWindowList> WindowsOf(IDataBase* db) {
  return InterfacePtr<IDocumentWindowList>(static_cast<IDocumentWindowList*>(db->Instantiate(db->GetRootUID(), kDocumentWindowListIID)));
}

class DocumentWindowScripts : public scraptest::ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    // The session's start attaches the application's script observer, as the CLI's does.
    vlhost::StartSession();
  }
  void TearDown() override {
    ScrapFixture::TearDown();
    vlhost::EndSession();
  }
  // Through the host's new-document command, with its workspace and first spread.
  static IDataBase* MadeDocument() {
    Utils<IDocOpenUtils> opener;
    InterfacePtr<ICommand> command(opener ? opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0) : nullptr);
    if (!command || CmdUtils::ProcessCommand(command.get()) != kSuccess) return nullptr;
    return command->GetItemListReference().GetDataBase();
  }
  // The document list's own close, as every close ends.
  static void Close(IDataBase* db) {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    list->CloseDoc(document.get());
  }
};

// Newer requests know a document by its serial number, older ones by its name; its
// context is the application.
TEST_F(DocumentWindowScripts, ADocumentsSpecifierFollowsTheRequestsVersion) {
  IDocument* first = NewDocument();
  IDocument* second = NewDocument();
  ASSERT_TRUE(first && second);
  struct Case {
    ScriptInfo::ScriptVersion version;
    ScriptID form;
  };
  const Case cases[] = {{{5, 0}, ScriptCodes::kFormID}, {{6, 1}, ScriptCodes::kFormID}, {{4, 9}, ScriptCodes::kFormName}};
  for (IDocument* document : {first, second}) {
    InterfacePtr<IScript> script = ScriptOf(document);
    ASSERT_TRUE(script);
    InterfacePtr<IDocumentPrivate> serial(document, UseDefaultIID());
    RvString name;
    document->GetName(name);
    for (const Case& c : cases) {
      ScriptInfo::RequestContext context;
      context.SetVersion(c.version);
      SCOPED_TRACE(c.version.major * 10 + c.version.minor);
      EXPECT_EQ(script->GetObjectType(context), ScriptCodes::kDocument);
      const ScriptObjectSpecifier specifier = script->GetScriptObject(context);
      EXPECT_EQ(specifier.form, c.form);
      EXPECT_EQ(specifier.objectType, ScriptCodes::kDocument);
      if (c.form == ScriptCodes::kFormID) {
        int32 value = 0;
        ASSERT_EQ(specifier.value.GetInt32(&value), 0);
        EXPECT_EQ(value, serial->GetSerialNumber());
      } else {
        RvString value;
        ASSERT_EQ(specifier.value.GetRvString(value), 0);
        EXPECT_EQ(value, name);
      }
    }
    InterfacePtr<IRvUnknown> context(script->QueryTargetInterface(kScriptIID, {}));
    EXPECT_EQ(context.get(), static_cast<IRvUnknown*>(ApplicationScript().get()));
  }
  EXPECT_EQ(InterfacePtr<IDocumentPrivate>(second, UseDefaultIID())->GetSerialNumber(),
            InterfacePtr<IDocumentPrivate>(first, UseDefaultIID())->GetSerialNumber() + 1);
}

// Story and layout windows are plain windows in the editorial product; every window's
// context and database are its document's.
TEST_F(DocumentWindowScripts, WindowTypesFollowTheFeatureSetAndNameTheirDocument) {
  IDataBase* db = GetDataBase(NewDocument());
  InterfacePtr<IDocumentWindowList> windows = WindowsOf(db);
  InterfacePtr<IScript> layout = ScriptOf(windows->OpenWindow());
  InterfacePtr<IScript> story = ScriptOf(windows->OpenStoryWindow());
  ASSERT_TRUE(layout && story);
  struct Case {
    uint16 featureSet;
    ScriptID layout, story;
  };
  const Case cases[] = {{0x0101, ScriptCodes::kLayoutWindow, ScriptCodes::kStoryWindow},
                        {0x0201, ScriptCodes::kWindow, ScriptCodes::kWindow},
                        {0xff00, ScriptCodes::kWindow, ScriptCodes::kWindow},
                        {0x0401, ScriptCodes::kLayoutWindow, ScriptCodes::kStoryWindow}};
  for (const Case& c : cases) {
    vlhost::SetFeatureSet(c.featureSet);
    SCOPED_TRACE(c.featureSet);
    EXPECT_EQ(layout->GetObjectType({}), c.layout);
    EXPECT_EQ(story->GetObjectType({}), c.story);
  }
  for (IScript* window : {layout.get(), story.get()}) {
    EXPECT_EQ(window->GetDataBase({}), db);
    InterfacePtr<IRvUnknown> document(window->QueryTargetInterface(kDocumentIID, {}));
    EXPECT_EQ(document.get(), db->Instantiate(db->GetRootUID(), kDocumentIID));
    document->Release();  // the second reference, of the comparison
  }
}

// The window's end tells its observer once: the script object is let go, requests to it
// answer an error, and the observer has detached itself.
TEST_F(DocumentWindowScripts, AClosedWindowsScriptObjectAnswersAnErrorAndItsObserverIsGone) {
  IDataBase* db = GetDataBase(NewDocument());
  InterfacePtr<IDocumentWindowList> windows = WindowsOf(db);
  IRvUnknown* window = windows->OpenWindow();
  InterfacePtr<IScript> script = ScriptOf(window);
  InterfacePtr<ISubject> subject(window, UseDefaultIID());
  InterfacePtr<IObserver> observer(window, kScriptObserverIID);
  ASSERT_TRUE(script && subject && observer);
  EXPECT_TRUE(subject->IsAttached(observer.get(), kWindowProtocol, kScriptObserverIID));
  EXPECT_FALSE(script->HasBeenDeleted({}));

  windows->CloseWindow(window);
  EXPECT_FALSE(subject->IsAttached(observer.get(), kWindowProtocol, kScriptObserverIID));
  EXPECT_TRUE(script->HasBeenDeleted({}));
  EXPECT_EQ(script->GetDataBase({}), nullptr);
  EXPECT_EQ(Request(vlhost::ScriptAccess::kGet, kPrefs, script.get()), kScriptObjectDeletedError);
  EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, ScriptCodes::kCut, script.get()), kScriptObjectDeletedError);
  EXPECT_EQ(windows->GetWindowCount(), 0);
}

// A document's close lets the script objects of its database go before the database
// does; what scripts still hold answers an error and reaches nothing that has gone.
TEST_F(DocumentWindowScripts, RequestsToAClosedDocumentsScriptObjectsAnswerAnError) {
  IDataBase* db = GetDataBase(NewDocument());
  InterfacePtr<IScript> document = DocumentScriptOf(db);
  InterfacePtr<IScript> window = ScriptOf(WindowsOf(db)->OpenWindow());
  ASSERT_TRUE(document && window);
  ASSERT_EQ(Request(vlhost::ScriptAccess::kGet, kPrefs, document.get()), kSuccess);
  const size_t released = vlhost::ReleasedScriptDataBases().size();

  Close(db);
  ASSERT_EQ(vlhost::ReleasedScriptDataBases().size(), released + 1);
  EXPECT_EQ(vlhost::ReleasedScriptDataBases().back(), static_cast<const void*>(db));
  for (IScript* script : {document.get(), window.get()}) {
    EXPECT_TRUE(script->HasBeenDeleted({}));
    EXPECT_EQ(Request(vlhost::ScriptAccess::kGet, kPrefs, script), kScriptObjectDeletedError);
    EXPECT_EQ(Request(vlhost::ScriptAccess::kSet, kPrefs, script), kScriptObjectDeletedError);
  }
  EXPECT_EQ(window->GetDataBase({}), nullptr);
  // As a collection's parent too.
  vlhost::ScriptRequest count(vlhost::ScriptAccess::kElements, ScriptCodes::kDocument);
  count.AddTarget(document.get());
  count.SetElement(ScriptCodes::kDocument, vlhost::ScriptElementForm::kCount);
  EXPECT_NE(vlhost::RunScriptRequest(count), kSuccess);
}

// Only the host's close command, announced before it is done, lets a database's script
// objects go.
TEST_F(DocumentWindowScripts, OnlyACloseNotYetDoneReleasesTheDocumentsScriptObjects) {
  struct Case {
    ClassID command;
    int32 state;
    bool releases;
  };
  const Case cases[] = {{kCloseDocumentCmdBoss, ICommand::kNotDone, true},
                        {kCloseDocumentCmdBoss, ICommand::kDone, false},
                        {kCloseDocumentCmdBoss, ICommand::kDoneWithoutChange, false},
                        {kSetZeroPointCmdBoss, ICommand::kNotDone, false}};
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  InterfacePtr<ISubject> subject(list, UseDefaultIID());
  ASSERT_TRUE(subject);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    IDataBase* db = GetDataBase(NewDocument());
    InterfacePtr<IScript> script = DocumentScriptOf(db);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(c.command));
    ASSERT_TRUE(command);
    command->SetItemList(UIDList(db, db->GetRootUID()));
    command->SetCommandState(c.state);
    subject->Change(c.command, kDocumentListProtocol, command.get());
    EXPECT_EQ(script->HasBeenDeleted({}) == kTrue, c.releases);
    EXPECT_EQ(Request(vlhost::ScriptAccess::kGet, kPrefs, script.get()), c.releases ? kScriptObjectDeletedError : kSuccess);
  }
}

// The open-window command shows the newest document without a window; the utilities
// answer its window as the document's active view and the session's context.
TEST_F(DocumentWindowScripts, TheOpenWindowCommandShowsTheNewDocument) {
  Utils<IDocOpenUtils> opener;
  InterfacePtr<ICommand> newDoc(opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0));
  ASSERT_EQ(CmdUtils::ProcessCommand(newDoc.get()), kSuccess);
  IDataBase* db = newDoc->GetItemListReference().GetDataBase();
  Utils<ILayoutWindowUtils> layout;
  Utils<IActiveContextUtils> active;
  ASSERT_TRUE(layout && active);
  EXPECT_EQ(active->GetActiveView(db), nullptr);
  InterfacePtr<ICommand> open(layout->CreateOpenWindowCmd(nullptr));
  ASSERT_EQ(CmdUtils::ProcessCommand(open.get()), kSuccess);
  InterfacePtr<IDocumentWindowList> windows = WindowsOf(db);
  ASSERT_EQ(windows->GetWindowCount(), 1);
  EXPECT_EQ(open->GetItemListReference().GetDataBase(), db);
  IRvUnknown* window = windows->GetNthWindow(0);
  EXPECT_EQ(active->GetActiveView(db), window);
  EXPECT_EQ(active->GetActiveView(nullptr), window);
  InterfacePtr<IRvUnknown> view(layout->QueryViewLayoutData(active->GetActiveView(db)));
  EXPECT_TRUE(view);
  InterfacePtr<IViewFrame>(window, UseDefaultIID())->BringToFront(0, 1);
  EXPECT_EQ(active->GetActiveContext(), GetActiveContext());
  EXPECT_EQ(static_cast<IRvUnknown*>(active->GetActiveContext()->GetContextDocument()),
            InterfacePtr<IRvUnknown>(db->Instantiate(db->GetRootUID(), kDocumentIID)).get());
  // Every document has a window now: a second command has nothing to show.
  InterfacePtr<ICommand> again(layout->CreateOpenWindowCmd(nullptr));
  EXPECT_NE(CmdUtils::ProcessCommand(again.get()), kSuccess);
  EXPECT_EQ(windows->GetWindowCount(), 1);
}

RvPoint ZeroPointOf(IDocument* document) {
  InterfacePtr<IZeroPointPrefs> prefs(static_cast<IZeroPointPrefs*>(QueryPreferences(kZeroPointPrefsIID, document)));
  return prefs ? prefs->GetZeroPoint() : RvPoint(-1, -1);
}
UID ActiveLayerOf(IDataBase* db) {
  InterfacePtr<IActiveLayer> active(static_cast<IActiveLayer*>(db->Instantiate(db->GetRootUID(), kActiveLayerIID)));
  return active ? active->GetActiveLayerUID() : kInvalidUID;
}

// The zero point and the active layer change through their commands, undo and redo, and
// come back from the saved file.
TEST_F(DocumentWindowScripts, ZeroPointAndActiveLayerUndoAndAreSaved) {
  IDataBase* db = MadeDocument();
  ASSERT_TRUE(db);
  IDocument* document = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
  document->Release();  // the list holds it
  InterfacePtr<IDocumentLayers> layers(static_cast<IDocumentLayers*>(db->Instantiate(db->GetRootUID(), kDocumentLayersIID)));
  ASSERT_TRUE(layers);
  if (layers->Count() == 0) vlhost::AddDocumentLayer(db, RvString("Layer 1", RvString::kNoTranslate));
  const UID art = vlhost::AddDocumentLayer(db, RvString("Art", RvString::kNoTranslate));
  ASSERT_TRUE(art.IsValid());
  ASSERT_EQ(layers->Count(), 2);
  const UID bottom = layers->GetNthLayerUID(0);
  EXPECT_EQ(ActiveLayerOf(db), bottom);
  EXPECT_EQ(ZeroPointOf(document), RvPoint(0, 0));

  IRvUnknown* window = WindowsOf(db)->OpenWindow();
  Utils<ILayoutWindowUtils> layout;
  InterfacePtr<IRvUnknown> view(layout->QueryViewLayoutData(window));
  InterfacePtr<ICommand> activate(CmdUtils::CreateCommand(kSetActiveLayerCmdBoss));
  InterfacePtr<ISetActiveLayerCmdData> layerData(activate, UseDefaultIID());
  ASSERT_TRUE(layerData);
  layerData->Set(UIDRef(db, db->GetRootUID()), view.get());
  activate->SetItemList(UIDList(db, art));
  ASSERT_EQ(CmdUtils::ProcessCommand(activate.get()), kSuccess);
  EXPECT_EQ(layerData->GetViewData(), view.get());
  EXPECT_EQ(ActiveLayerOf(db), art);

  InterfacePtr<ICommand> zero(CmdUtils::CreateCommand(kSetZeroPointCmdBoss));
  InterfacePtr<IZeroPointCmdData> zeroData(zero, UseDefaultIID());
  ASSERT_TRUE(zeroData);
  zeroData->Set(UIDRef(db, db->GetRootUID()), RvPoint(12, 34.5), 0);
  ASSERT_EQ(CmdUtils::ProcessCommand(zero.get()), kSuccess);
  EXPECT_EQ(ZeroPointOf(document), RvPoint(12, 34.5));

  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(ZeroPointOf(document), RvPoint(0, 0));
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(ActiveLayerOf(db), bottom);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(ActiveLayerOf(db), art);
  EXPECT_EQ(ZeroPointOf(document), RvPoint(12, 34.5));

  // A layer the document does not have is refused and changes nothing.
  InterfacePtr<ICommand> stray(CmdUtils::CreateCommand(kSetActiveLayerCmdBoss));
  stray->SetItemList(UIDList(db, db->GetRootUID()));
  EXPECT_NE(CmdUtils::ProcessCommand(stray.get()), kSuccess);
  EXPECT_EQ(ActiveLayerOf(db), art);

  const std::filesystem::path file = folder / "Settings.vldoc";
  ASSERT_EQ(document->SaveAs(VlFile(file)), kSuccess);
  Close(db);
  IDocument* reopened = OpenDocument(file);
  ASSERT_TRUE(reopened);
  IDataBase* again = GetDataBase(reopened);
  EXPECT_EQ(ZeroPointOf(reopened), RvPoint(12, 34.5));
  InterfacePtr<IDocumentLayers> reread(static_cast<IDocumentLayers*>(again->Instantiate(again->GetRootUID(), kDocumentLayersIID)));
  EXPECT_EQ(ActiveLayerOf(again), reread->GetNthLayerUID(1));
}

// The scrap methods of the application, each through the request path: where the
// request goes, whether there is a window to work in, what the selection's suite says,
// and the reposition flag each paste leaves on the scrap.
TEST_F(DocumentWindowScripts, ScrapMethodsAnswerByTargetWindowAndSuite) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID item = NewItem(db, kSplineItemBoss, layer);
  InterfacePtr<IScript> application = ApplicationScript();
  InterfacePtr<IScript> document = DocumentScriptOf(db);
  Utils<ISelectionUtils> selection;
  selection->GetActiveSelection()->SelectItems(UIDList(db, item));

  // Addressed to a document, nothing is asked.
  for (const char* method : {"cut ", "copy", "past", "PsPl", "pauf", "pasu"})
    EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, Code(method), document.get()), kScriptNoTargetObjectError)
        << method;
  // No front window: nothing to copy from or paste into.
  for (const char* method : {"copy", "past", "pasu"})
    EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, Code(method), application.get()), kNoScrapContextError)
        << method;

  InterfacePtr<IViewFrame>(WindowsOf(db)->OpenWindow(), UseDefaultIID())->BringToFront(0, 1);
  // An empty scrap cannot be pasted.
  EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, MakeScriptID("past"), application.get()), kScrapPasteRefusedError);
  EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, MakeScriptID("pasu"), application.get()), kScrapPasteRefusedError);
  ASSERT_EQ(Request(vlhost::ScriptAccess::kMethod, MakeScriptID("copy"), application.get()), kSuccess);
  InterfacePtr<IPageItemScrapData> scrap = ScrapData();
  ASSERT_TRUE(scrap && !scrap->IsEmpty());

  struct Paste {
    const char* method;
    bool16 repositionAfter;
  };
  // "pauf" leaves the flag as the paste before it left it.
  const Paste pastes[] = {{"past", kTrue}, {"pauf", kTrue}, {"PsPl", kFalse}, {"pauf", kFalse}, {"pasu", kFalse},
                          {"past", kTrue}};
  int32 children = ChildCount(db, layer);
  for (const Paste& p : pastes) {
    SCOPED_TRACE(p.method);
    selection->GetActiveSelection()->SelectItems(UIDList(db, item));
    ASSERT_EQ(Request(vlhost::ScriptAccess::kMethod, Code(p.method), application.get()), kSuccess);
    EXPECT_EQ(scrap->GetRepositionOnPaste(), p.repositionAfter);
    EXPECT_EQ(ChildCount(db, layer), ++children);
  }

  // Nothing selected: the suite cannot copy.
  selection->GetActiveSelection()->Deselect();
  EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, MakeScriptID("copy"), application.get()), kScrapSelectionRefusedError);
  EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, MakeScriptID("cut "), application.get()), kScrapSelectionRefusedError);
  selection->GetActiveSelection()->Deselect();
}

// A selection that offers no clipboard suite refuses every method, pastes too.
TEST_F(DocumentWindowScripts, WithoutAClipboardSuiteEveryScrapMethodIsRefused) {
  ASSERT_TRUE(fHost->GetObjectModel().RemoveImplementation(kScrapSuiteImpl));
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID item = NewItem(db, kSplineItemBoss, layer);
  InterfacePtr<IViewFrame>(WindowsOf(db)->OpenWindow(), UseDefaultIID())->BringToFront(0, 1);
  Utils<ISelectionUtils> selection;
  selection->GetActiveSelection()->SelectItems(UIDList(db, item));
  InterfacePtr<IScript> application = ApplicationScript();
  for (const char* method : {"cut ", "copy", "past", "PsPl", "pauf", "pasu"})
    EXPECT_EQ(Request(vlhost::ScriptAccess::kMethod, Code(method), application.get()), kScrapSelectionRefusedError)
        << method;
  EXPECT_EQ(ChildCount(db, layer), 1);
  EXPECT_TRUE(db->IsValidUID(item));
  selection->GetActiveSelection()->Deselect();
}

}  // namespace
