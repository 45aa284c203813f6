// The document script provider in a host with the loaded plug-in and real documents:
// the collection's order over the settable product and a second thread, the editorial
// extension rule on the leaf name, a faceless close that cannot save, a collection index
// outside it, and the session's `on` line answering a landed event through its handler.
#include <gtest/gtest.h>

#include <thread>

#include "app/Session.h"
#include "documents/DocumentFixture.h"
#include "documents/IExportProviderSignalData.h"
#include "scripting/DocumentScriptIDs.h"
#include "scripting/IDocScriptUtils.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/CScriptProvider.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Scripting.h"
#include "vlhost/ScriptServices.h"
#include "vlhost/SessionData.h"
#include "vlhost/Services.h"

namespace {

namespace fs = std::filesystem;
constexpr ScriptID kDocumentType = MakeScriptID("docu");

class DocumentScriptProviderTest : public doctest::DocumentFixture {
 protected:
  void TearDown() override {
    vlhost::SetFeatureSet(0x0101);
    DocumentFixture::TearDown();
  }

  // A document made as a script makes one: "crel" of type "docu" on the application,
  // without a window, so that the order of the collection is the list's.
  static IDocument* MakeDocument() {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID("crel"));
    request.SetRequestedObjectType(kDocumentType);
    ScriptData noWindow;
    noWindow.SetBoolean(kFalse);
    request.SetParameter(MakeScriptID("psiw"), noWindow);
    EXPECT_EQ(vlhost::RunScriptRequest(request), 0);
    if (request.GetResults().size() != 1) return nullptr;
    InterfacePtr<IScript> script(request.GetResults()[0].value.QueryObject());
    InterfacePtr<IDocument> document(script, UseDefaultIID());
    return document.get();  // the document list holds it
  }

  static InterfacePtr<IScript> ScriptOf(IDocument* document) {
    return InterfacePtr<IScript>(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
  }

  // The names of the application's documents, in the collection's order.
  static std::vector<std::string> Collection() {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kElements, kDocumentType);
    request.SetElement(kDocumentType, vlhost::ScriptElementForm::kAll);
    EXPECT_EQ(vlhost::RunScriptRequest(request), 0);
    std::vector<std::string> names;
    ScriptObjectList scripts;
    if (request.GetResults().size() == 1) request.GetResults()[0].value.GetObjectList(scripts);
    for (const auto& script : scripts) {
      InterfacePtr<IDocument> document(script, UseDefaultIID());
      names.push_back(document ? NameOf(document.get()) : "(none)");
    }
    return names;
  }

  static ErrorCode Method(IDocument* document, const char (&code)[5],
                          std::vector<std::pair<ScriptID, ScriptData>> parameters = {}) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID(code));
    request.AddTarget(ScriptOf(document).get());
    for (const auto& [key, value] : parameters) request.SetParameter(key, value);
    return vlhost::RunScriptRequest(request);
  }

  static ScriptData File(const fs::path& path) {
    ScriptData value;
    value.SetFile(VlFile(path));
    return value;
  }
  static ScriptData Enumeration(const char (&code)[5]) {
    ScriptData value;
    value.SetEnumeration(MakeScriptID(code));
    return value;
  }
};

TEST_F(DocumentScriptProviderTest, TheCollectionsOrderFollowsTheProductAndTheThread) {
  IDocument* first = MakeDocument();
  MakeDocument();
  IDocument* third = MakeDocument();
  const std::vector<std::string> inOrder = {NameOf(first), NameOf(List()->GetNthDoc(1)), NameOf(third)};
  const std::vector<std::string> newestFirst(inOrder.rbegin(), inOrder.rend());
  struct Case {
    uint16 featureSet;
    bool secondThread;
    const std::vector<std::string>* expected;
  };
  const Case cases[] = {
      {0x0101, false, &inOrder},      // the page-layout product on its main thread
      {0x0201, false, &inOrder},      // the editorial product is a desktop product too
      {0x0401, false, &newestFirst},  // the server edition runs faceless
      {0xFF01, false, &newestFirst},  // so does a feature set not determined
      {0x0101, true, &newestFirst},   // and every call off the main thread
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.featureSet << (c.secondThread ? " off the main thread" : ""));
    vlhost::SetFeatureSet(c.featureSet);
    std::vector<std::string> seen;
    if (c.secondThread) std::thread([&] { seen = Collection(); }).join();
    else seen = Collection();
    EXPECT_EQ(seen, *c.expected);
  }
}

// The front window's document comes first, then the walk back through the list from it,
// wrapping from the first document to the last.
TEST_F(DocumentScriptProviderTest, TheFrontDocumentLeadsTheWalkBackThroughTheList) {
  std::vector<IDocument*> documents;
  for (int i = 0; i < 4; ++i) documents.push_back(MakeDocument());
  auto names = [&](std::initializer_list<int> order) {
    std::vector<std::string> out;
    for (int i : order) out.push_back(NameOf(documents[static_cast<size_t>(i)]));
    return out;
  };
  auto openWindow = [](IDocument* document) {
    InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
    ASSERT_TRUE(windows);
    ASSERT_NE(windows->OpenWindow(), nullptr);
  };
  EXPECT_EQ(Collection(), names({0, 1, 2, 3}));
  openWindow(documents[1]);
  EXPECT_EQ(Collection(), names({1, 0, 3, 2}));
  openWindow(documents[0]);
  EXPECT_EQ(Collection(), names({0, 3, 2, 1}));
  openWindow(documents[3]);
  EXPECT_EQ(Collection(), names({3, 2, 1, 0}));
  vlhost::SetFeatureSet(0x0401);
  EXPECT_EQ(Collection(), names({3, 2, 1, 0}));
}

TEST_F(DocumentScriptProviderTest, AnIndexOutsideTheCollectionAppendsNothing) {
  NewDocument();
  InterfacePtr<IScriptProvider> provider(
      static_cast<IScriptProvider*>(CreateObject(kDocumentScriptProviderBoss, kScriptProviderIID)));
  auto* documents = dynamic_cast<RepresentScriptProvider*>(provider.get());
  ASSERT_NE(documents, nullptr);
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kElements, kDocumentType);
  for (int32 n : {-1, 1, 7}) {
    ScriptObjectList out;
    EXPECT_EQ(documents->AppendNthObject(&request, nullptr, n, out), kScriptNoTargetObjectError) << n;
    EXPECT_TRUE(out.empty()) << n;
  }
  ScriptObjectList out;
  EXPECT_EQ(documents->AppendNthObject(&request, nullptr, 0, out), 0);
  EXPECT_EQ(out.size(), 1u);
}

// In the editorial product a save takes its file type's extension; only the leaf name
// changes, so the dots of a folder's name stay.
TEST_F(DocumentScriptProviderTest, TheEditorialExtensionRuleChangesOnlyTheLeafName) {
  const fs::path dotted = folder / "v1.2.final";
  fs::create_directories(dotted);
  const std::string ext = FileTypeRegistry::GetCurrentFileExtension(kEditorialDocumentFileTypeInfoID).GetUTF8String();
  ASSERT_FALSE(ext.empty());
  struct Case {
    const char* leaf;
    std::string written;
  };
  const Case cases[] = {{"plain", "plain." + ext}, {"name.old.txt", "name.old." + ext}};
  vlhost::SetFeatureSet(0x0201);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    IDocument* document = MakeDocument();
    ASSERT_EQ(Method(document, "savc", {{MakeScriptID("kfil"), File(dotted / c.leaf)},
                                        {MakeScriptID("saft"), Enumeration("tpft")}}),
              0);
    EXPECT_TRUE(fs::exists(dotted / c.written));
    EXPECT_FALSE(fs::exists(dotted / c.leaf));
  }
}

// A faceless close that is to save a document without a file saves nothing, and so
// leaves the document open.
TEST_F(DocumentScriptProviderTest, AFacelessCloseThatCannotSaveKeepsTheDocumentOpen) {
  IDocument* document = MakeDocument();
  vlhost::SetFeatureSet(0x0401);
  ASSERT_EQ(Method(document, "clos", {{MakeScriptID("svop"), Enumeration("yes ")}}), kDocNotSavedError);
  ASSERT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_EQ(Method(document, "clos", {{MakeScriptID("svop"), Enumeration("ask ")}}), 0);
  EXPECT_EQ(List()->GetDocCount(kFalse), 0);
}

// A preset the session holds is handed to the print command; a cancelled print answers
// the document scripts' error and leaves it as the global error.
TEST_F(DocumentScriptProviderTest, PrintsWithAPresetAndACancelledPrintSaysSo) {
  // The presets live in the session workspace, kept in the session database as the
  // command line keeps it.
  ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
  IDocument* document = MakeDocument();
  vlhost::SetPrintPresets({"Draft", "Proof"});
  ScriptData proof;
  proof.SetRvString(RvString("Proof", RvString::kNoTranslate));
  EXPECT_EQ(Method(document, "pdoc", {{MakeScriptID("usng"), proof}}), 0);
  ASSERT_EQ(vlhost::PrintRecords().size(), 1u);
  EXPECT_EQ(vlhost::PrintRecords().back().preset, "Proof");
  EXPECT_EQ(vlhost::PrintRecords().back().command, kPrintCmdBoss);
  vlhost::SetFeatureSet(0x0201);
  EXPECT_EQ(Method(document, "pdoc", {{MakeScriptID("usng"), Enumeration("Cstm")}}), 0);
  EXPECT_EQ(vlhost::PrintRecords().back().command, kEditorialPrintCmdBoss);
  EXPECT_EQ(vlhost::PrintRecords().back().preset, "");
  vlhost::SetPrintResult(2);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(Method(document, "pdoc"), kDocScriptError);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kDocScriptError);
  EXPECT_EQ(vlhost::PrintRecords().size(), 2u);
  ErrorUtils::RvClearGlobalError();
  List()->CloseAllDocs();
  vlhost::CloseSessionDataBase();
}

// `script N on EVENT set …`: the request runs on the event object when the event comes,
// and what it sets flows back to the signal that raised the event.
TEST_F(DocumentScriptProviderTest, AnOnLineAnswersTheEventThroughItsRequest) {
  IDocument* document = NewDocument();
  vlapp::Session session;
  ASSERT_EQ(session.Number(document), 1);
  ASSERT_TRUE(session.RunLine("script 1 on 0x1630e set UIAc='eNvr'"));
  ASSERT_TRUE(session.RunLine("script 1 on 0x1630e get fnam"));
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kExportSignalMgrBoss));
  InterfacePtr<IExportProviderSignalData> data(signal, UseDefaultIID());
  ASSERT_TRUE(data);
  data->SetTarget(document);
  data->SetFile(VlFile(folder / "out.txt"));
  data->SetFormatName(RvString("Plain Text", RvString::kNoTranslate));
  data->SetUIFlags(Q7::kFullUI);
  testing::internal::CaptureStdout();
  EXPECT_EQ(signal->Signal(kExportSignalA, ISignalMgr::kCallAll), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(data->GetUIFlags(), Q7::kSuppressUI);
  EXPECT_NE(out.find("fnam = file:\"" + (folder / "out.txt").string() + "\"\n"), std::string::npos) << out;
  // Another document's events reach none of them.
  IDocument* other = NewDocument();
  data->SetTarget(other);
  data->SetUIFlags(Q7::kFullUI);
  EXPECT_EQ(signal->Signal(kExportSignalA, ISignalMgr::kCallAll), 0);
  EXPECT_EQ(data->GetUIFlags(), Q7::kFullUI);
}

}  // namespace
