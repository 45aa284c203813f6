// Document signals as script events: the real saves, revert and close of a document made
// by the new-document command reach the document's (or, once it is gone, the
// application's) handlers with the signal's data, a handler's user interaction goes back
// to the signal, and each save tells other applications of the saved document.
#include <gtest/gtest.h>

#include <filesystem>

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IDocumentUtils.h"
#include "scripting/ScriptCodes.h"
#include "support/QuireTestHost.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IFileUriUtils.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/Scripting.h"

namespace {

namespace fs = std::filesystem;

constexpr ScriptID kBeforeSaveAs{0x16306}, kAfterSaveAs{0x16307}, kBeforeSave{0x16304}, kAfterSave{0x16305},
    kBeforeSaveACopy{0x16308}, kAfterSaveACopy{0x16309}, kBeforeRevert{0x1630a}, kAfterRevert{0x1630b},
    kBeforeClose{0x1630c}, kAfterClose{0x1630d};

InterfacePtr<IRvUnknown> ApplicationScriptBoss() {
  Utils<IScriptUtils> utils;
  InterfacePtr<IScript> script(utils ? utils->QueryApplicationScript() : nullptr);
  return InterfacePtr<IRvUnknown>(script, kRvUnknownIID);
}

const void* BossOf(IRvUnknown* object) {
  InterfacePtr<IRvUnknown> boss(object, kRvUnknownIID);
  return boss.get();
}

class DocumentEventsTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    fFolder = fHost.GetProfileFolder() / "events";
    fs::create_directories(fFolder);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    if (list) list->CloseAllDocs();
  }

  // Through the host's new-document command, as the menu makes one.
  static IDocument* NewDocument() {
    Utils<IDocOpenUtils> opener;
    InterfacePtr<ICommand> command(opener ? opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0) : nullptr);
    if (!command || CmdUtils::ProcessCommand(command.get()) != kSuccess) return nullptr;
    const UIDRef made = command->GetItemListReference().GetRef(0);
    InterfacePtr<IDocument> document(
        made.GetDataBase() ? static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), kDocumentIID)) : nullptr);
    return document.get();  // the list holds it
  }
  static InterfacePtr<IDocFileHandler> HandlerOf(IDocument* document) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
    return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(GetUIDRef(document)) : nullptr);
  }
  // Every event of the table, recorded with the boss it was dispatched on.
  void RecordEvents() {
    for (uint32 id = 0x16300; id <= 0x1630d; ++id)
      vlhost::AddScriptEventHandler(ScriptID(id), [this, id](IScript*, IRvUnknown* target) {
        fSeen.push_back({ScriptID(id), BossOf(target)});
        return kSuccess;
      });
  }
  static std::string URIOf(const VlFile& file) {
    Utils<IFileUriUtils> uris;
    URI uri;
    return uris && uris->FileToURI(file, uri) ? uri.GetURI() : "";
  }

  fs::path fFolder;
  std::vector<std::pair<ScriptID, const void*>> fSeen;
};

// Save as, save, save a copy, revert and close of one document: each pair of events on
// the document, the after-close on the application; the revert brings back what was
// saved, as a new document.
TEST_F(DocumentEventsTest, SavesRevertAndCloseOfARealDocumentReachItsHandlers) {
  IDocument* document = NewDocument();
  ASSERT_TRUE(document);
  InterfacePtr<IDocFileHandler> handler = HandlerOf(document);
  ASSERT_TRUE(handler);
  RecordEvents();
  const VlFile file(fFolder / "Events.vldoc");
  handler->SaveAs(GetUIDRef(document), &file, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  handler->Save(GetUIDRef(document), Q7::kSuppressUI);
  const VlFile copy(fFolder / "Copy.vldoc");
  handler->SaveACopy(GetUIDRef(document), &copy, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  const void* first = BossOf(document);

  // A change after the save goes with the revert.
  IDataBase* db = GetDataBase(document);
  const UID added = db->NewUID(kDocBoss);
  db->SetModified(kTrue);
  ASSERT_EQ(handler->Revert(GetUIDRef(document), Q7::kSuppressUI), kSuccess);
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  IDocument* reverted = list->FindDocByFile(file);
  ASSERT_TRUE(reverted);
  EXPECT_FALSE(reverted->IsModified());
  EXPECT_FALSE(GetDataBase(reverted)->IsValidUID(added));
  const void* second = BossOf(reverted);

  InterfacePtr<IDocFileHandler> again = HandlerOf(reverted);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->Close(GetUIDRef(reverted), Q7::kSuppressUI, 0, IDocFileHandler::kProcessClose), kSuccess);
  const void* application = ApplicationScriptBoss().get();
  const std::vector<std::pair<ScriptID, const void*>> expected{
      {kBeforeSaveAs, first},    {kAfterSaveAs, first},    {kBeforeSave, first},  {kAfterSave, first},
      {kBeforeSaveACopy, first}, {kAfterSaveACopy, first}, {kBeforeRevert, first}, {kAfterRevert, second},
      {kBeforeClose, second},    {kAfterClose, application},
  };
  EXPECT_EQ(fSeen, expected);
}

// The message after each kind of save names the document's own file (after a copy too)
// and its name with the XML entities in place.
TEST_F(DocumentEventsTest, TheAfterSaveMessageNamesTheDocumentsOwnFile) {
  IDocument* document = NewDocument();
  ASSERT_TRUE(document);
  InterfacePtr<IDocFileHandler> handler = HandlerOf(document);
  const VlFile file(fFolder / "Tom & Jerry.vldoc");
  handler->SaveAs(GetUIDRef(document), &file, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  const VlFile copy(fFolder / "Elsewhere.vldoc");
  handler->SaveACopy(GetUIDRef(document), &copy, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  handler->Save(GetUIDRef(document), Q7::kSuppressUI);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  RvString name;
  document->GetName(name);
  std::string escaped;
  for (char c : name.GetUTF8String()) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
  const std::string body = "<documentAfterSave><url>" + URIOf(file) + "</url><name>" + escaped +
                           "</name></documentAfterSave>";
  const std::vector<vlhost::InterAppEvent> sent = vlhost::InterAppEventsSent();
  ASSERT_EQ(sent.size(), 3u);
  for (const vlhost::InterAppEvent& event : sent) {
    EXPECT_EQ(event.eventName, "documentAfterSave");
    EXPECT_EQ(event.first, 1);
    EXPECT_EQ(event.creatorCode, "VLRX");
    EXPECT_EQ(event.second, 0);
    EXPECT_EQ(event.body, body);
  }
  EXPECT_NE(body.find("Tom%20%26%20Jerry.vldoc</url>"), std::string::npos) << body;
  EXPECT_NE(body.find("&amp;"), std::string::npos) << body;
}

// A name that is no valid text: the event still reaches its handler, nothing is sent
// and nothing is thrown; a pair outside the basic plane goes as four bytes.
TEST_F(DocumentEventsTest, AnUnpairedSurrogateSendsNothingAndAPairSendsFourBytes) {
  IDocument* document = NewDocument();
  ASSERT_TRUE(document);
  InterfacePtr<IDocFileHandler> handler = HandlerOf(document);
  const VlFile file(fFolder / "Named.vldoc");
  handler->SaveAs(GetUIDRef(document), &file, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(vlhost::InterAppEventsSent().size(), 1u);
  RecordEvents();
  struct Case {
    const char* what;
    std::u16string name;
    bool sent;
    std::string inBody;
  } const cases[] = {
      {"a lone high surrogate at the end", u"Doc\xD83D", false, ""},
      {"a lone low surrogate", u"\xDE00" u"Doc", false, ""},
      {"a high surrogate before another unit", u"\xD83D" u"x", false, ""},
      {"a pair", u"Doc\xD83D\xDE00", true, "<name>Doc\xF0\x9F\x98\x80</name>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = vlhost::InterAppEventsSent().size();
    fSeen.clear();
    document->SetName(RvString(c.name));
    handler->Save(GetUIDRef(document), Q7::kSuppressUI);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    const std::vector<vlhost::InterAppEvent> sent = vlhost::InterAppEventsSent();
    ASSERT_EQ(sent.size(), before + (c.sent ? 1 : 0));
    if (c.sent) {
      EXPECT_NE(sent.back().body.find(c.inBody), std::string::npos) << sent.back().body;
    }
    ASSERT_EQ(fSeen.size(), 2u);
    EXPECT_EQ(fSeen.back().first, kAfterSave);
  }
}

// A handler reads the file and the interaction of the event object through the request
// path and lowers the interaction; the signal carries the new level on.
TEST_F(DocumentEventsTest, AHandlersUserInteractionFlowsBackToTheSignal) {
  IDocument* document = NewDocument();
  ASSERT_TRUE(document);
  const VlFile file(fFolder / "Asked.vldoc");
  std::vector<ErrorCode> answers;
  ScriptData read, fileRead;
  std::vector<vlhost::ScriptRequestError> refusals;
  vlhost::AddScriptEventHandler(kBeforeSave, [&](IScript* event, IRvUnknown*) {
    vlhost::ScriptRequest get(vlhost::ScriptAccess::kGet, ScriptCodes::kUserInteraction);
    get.AddTarget(event);
    answers.push_back(vlhost::RunScriptRequest(get));
    if (!get.GetResults().empty()) read = get.GetResults().front().value;
    vlhost::ScriptRequest name(vlhost::ScriptAccess::kGet, ScriptCodes::kFullName);
    name.AddTarget(event);
    answers.push_back(vlhost::RunScriptRequest(name));
    if (!name.GetResults().empty()) fileRead = name.GetResults().front().value;
    // A string, then an enumeration of no row: both refused, nothing changed.
    for (const ScriptData& wrong : {[] { ScriptData v; v.SetRvString(RvString("eNvr", RvString::kNoTranslate)); return v; }(),
                                    [] { ScriptData v; v.SetEnumeration(MakeScriptID("eXXX")); return v; }()}) {
      vlhost::ScriptRequest set(vlhost::ScriptAccess::kSet, ScriptCodes::kUserInteraction);
      set.AddTarget(event);
      set.SetValue(wrong);
      answers.push_back(vlhost::RunScriptRequest(set));
      for (const auto& error : set.GetErrors()) refusals.push_back(error);
    }
    vlhost::ScriptRequest set(vlhost::ScriptAccess::kSet, ScriptCodes::kUserInteraction);
    set.AddTarget(event);
    ScriptData never;
    never.SetEnumeration(ScriptCodes::kInteractNever);
    set.SetValue(never);
    answers.push_back(vlhost::RunScriptRequest(set));
    return kSuccess;
  }, document);

  InterfacePtr<ISignalMgr> manager(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(manager, UseDefaultIID());
  ASSERT_TRUE(data);
  data->Set(nullptr, file, GetUIDRef(document), Q7::kFullUI);
  manager->Signal(ServiceID(0xe10), ISignalMgr::kCallAll);

  EXPECT_EQ(answers, (std::vector<ErrorCode>{kSuccess, kSuccess, kInvalidScriptValueError, kInvalidScriptValueError,
                                             kSuccess}));
  ScriptID level;
  ASSERT_EQ(read.GetEnumeration(&level), 0);
  EXPECT_EQ(level, ScriptCodes::kInteractAll);
  VlFile got;
  ASSERT_EQ(fileRead.GetFile(got, ScriptInfo::RequestContext()), 0);
  EXPECT_EQ(got, file);
  ASSERT_EQ(refusals.size(), 2u);
  for (const auto& refusal : refusals) {
    EXPECT_EQ(refusal.code, ScriptCodes::kUserInteraction);
    EXPECT_EQ(refusal.error, kInvalidScriptValueError);
  }
  EXPECT_EQ(data->GetUIFlags(), Q7::kSuppressUI);
}

}  // namespace
