// Export signals as script events: the signal data and its file and URI, the providers
// of the export service and of the event responder, the dispatch on documents and the
// application, and the properties of the event objects that handlers read and set.
#include <gtest/gtest.h>

#include "documents/ExportIDs.h"
#include "documents/IDocument.h"
#include "documents/IExportProviderSignalData.h"
#include "scripting/ScriptCodes.h"
#include "support/QuireTestHost.h"
#include "vellora/CScriptProvider.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IExportProvider.h"
#include "vellora/IResponder.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/IScriptProvider.h"
#include "vellora/IScriptUtils.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/ExportProviders.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/Scripting.h"

namespace {

constexpr ScriptID kFormatName = MakeScriptID("Mdft");

InterfacePtr<IRvUnknown> Application() {
  return InterfacePtr<IRvUnknown>(GetExecutionContextSession()->QueryApplication());
}

InterfacePtr<IScript> ApplicationScript() {
  InterfacePtr<IRvUnknown> application = Application();
  return InterfacePtr<IScript>(application, UseDefaultIID());
}

ErrorCode Get(IScript* target, ScriptID property, ScriptData* out = nullptr) {
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, property);
  request.AddTarget(target);
  ErrorCode error = vlhost::RunScriptRequest(request);
  if (out && !request.GetResults().empty()) *out = request.GetResults().front().value;
  return error;
}

ErrorCode Set(IScript* target, ScriptID property, const ScriptData& value, vlhost::ScriptRequest* keep = nullptr) {
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, property);
  request.AddTarget(target);
  request.SetValue(value);
  ErrorCode error = vlhost::RunScriptRequest(request);
  if (keep) *keep = request;
  return error;
}

ScriptData Enumeration(ScriptID code) {
  ScriptData value;
  value.SetEnumeration(code);
  return value;
}

class ExportEventsTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    vlhost::ResetScriptProviders();
    fFolder = fHost.GetProfileFolder() / "events";
    std::filesystem::create_directories(fFolder);
  }
  void TearDown() override { vlhost::ResetScriptProviders(); }

  // A signal manager whose data goes to the target.
  static InterfacePtr<ISignalMgr> SignalFor(IRvUnknown* target, const VlFile& file, int32 uiFlags) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kExportSignalMgrBoss));
    InterfacePtr<IExportProviderSignalData> data(signal, UseDefaultIID());
    if (!data) return {};
    data->SetTarget(target);
    data->SetFile(file);
    data->SetFormatName(RvString("Plain Text", RvString::kNoTranslate));
    data->SetUIFlags(uiFlags);
    return signal;
  }
  static int32 UIFlagsOf(ISignalMgr* signal) {
    InterfacePtr<IExportProviderSignalData> data(signal, UseDefaultIID());
    return data->GetUIFlags();
  }

  std::filesystem::path fFolder;
};

TEST_F(ExportEventsTest, SignalDataStartsWithEveryFieldSet) {
  InterfacePtr<IExportProviderSignalData> data(CreateObject<IExportProviderSignalData>(kExportSignalMgrBoss));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetTarget(), nullptr);
  EXPECT_TRUE(data->GetFile().IsEmpty());
  EXPECT_TRUE(data->GetFormatName().IsEmpty());
  EXPECT_EQ(data->GetUIFlags(), Q7::kFullUI);
  EXPECT_TRUE(data->GetURI().IsEmpty());
  EXPECT_EQ(data->GetFlag(), 1);
  EXPECT_EQ(data->GetValue(), 0);
}

TEST_F(ExportEventsTest, TheFileAndTheURIFollowEachOther) {
  InterfacePtr<IExportProviderSignalData> data(CreateObject<IExportProviderSignalData>(kExportSignalMgrBoss));
  ASSERT_TRUE(data);
  const VlFile file(fFolder / "out put.txt");
  data->SetFile(file);
  const std::string uri = data->GetURI().GetURI();
  EXPECT_EQ(uri.rfind("file://", 0), 0u);
  EXPECT_NE(uri.find("out%20put.txt"), std::string::npos);

  data->SetFile(VlFile());  // no path: the URI stays
  EXPECT_EQ(data->GetURI().GetURI(), uri);
  data->SetFile(file);

  data->SetURI(URI("not a uri"));  // does not verify: the file stays
  EXPECT_EQ(data->GetFile(), file);
  EXPECT_EQ(data->GetURI().GetURI(), "not a uri");

  data->SetURI(URI("file://" + (fFolder / "other.txt").string()));
  EXPECT_EQ(data->GetFile().GetPath(), fFolder / "other.txt");

  data->SetURI(URI("https://example.invalid/a.txt"));  // well formed, but no file: none
  EXPECT_TRUE(data->GetFile().IsEmpty());
}

TEST_F(ExportEventsTest, ProvidersAnnounceTheExportServiceAndTheThreeSignals) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_EQ(registry->GetServiceProviderCount(kExportService), 2);
  std::vector<ClassID> classes;
  for (int32 n = 0; n < 2; ++n) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kExportService, n));
    ASSERT_TRUE(provider);
    classes.push_back(GetClass(provider.get()));
    EXPECT_EQ(provider->GetServiceID(), kExportService);
    EXPECT_FALSE(provider->IsDefault());
    EXPECT_EQ(provider->GetSecondaryFlag(), 0);
    EXPECT_EQ(provider->GetProviderKind(), 2);
    RvString name("kept", RvString::kNoTranslate);
    provider->GetName(name);
    EXPECT_EQ(name.GetUTF8String(), "kept");
    InterfacePtr<IExportProvider> exporter(provider, UseDefaultIID());
    EXPECT_TRUE(exporter);
  }
  EXPECT_EQ(classes, (std::vector<ClassID>{vlhost::kPlainExportProviderBoss, kGuardedExportProviderBoss}));

  for (ServiceID signal : {kExportSignalA, kExportSignalB, kExportSignalC}) {
    ASSERT_EQ(registry->GetServiceProviderCount(signal), 1);
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(signal, 0));
    EXPECT_EQ(GetClass(provider.get()), kExportScriptEventResponderBoss);
  }
  InterfacePtr<IServiceProvider> events(registry->QueryNthServiceProvider(kExportSignalA, 0));
  Q7Vector<ServiceID> ids{ServiceID(7)};
  EXPECT_TRUE(events->HasMultipleIDs());
  events->GetServiceIDs(ids);
  EXPECT_EQ(ids, (Q7Vector<ServiceID>{ServiceID(7), kExportSignalA, kExportSignalB, kExportSignalC}));
  EXPECT_EQ(events->GetServiceID(), kInvalidService);
  EXPECT_EQ(events->GetProviderKind(), 2);
  RvString name;
  events->GetName(name);
  EXPECT_EQ(name.GetUTF8String(), "Export Script Event Responder Service");
}

TEST_F(ExportEventsTest, EachSignalBecomesItsScriptEventAndHandlersChangeTheInteraction) {
  struct Case {
    ServiceID signal;
    ScriptID event;
    ScriptID chosen;
    int32 flagsAfter;
  };
  const Case cases[] = {
      {kExportSignalA, kExportScriptEventA, ScriptCodes::kInteractNever, 0},
      {kExportSignalB, kExportScriptEventB, ScriptCodes::kInteractAlerts, 1},
      {kExportSignalC, kExportScriptEventC, ScriptCodes::kInteractAll, 2},
  };
  InterfacePtr<IRvUnknown> application = Application();
  const VlFile file(fFolder / "book.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event.Get());
    std::string seenFile, seenFormat;
    ScriptID seenInteraction;
    const int32 handler = vlhost::AddScriptEventHandler(
        c.event,
        [&](IScript* event, IRvUnknown* target) -> ErrorCode {
          EXPECT_EQ(target, application.get());
          InterfacePtr<IScriptEventTarget> busy(target, UseDefaultIID());
          EXPECT_TRUE(busy->IsBusy());
          ScriptData value;
          EXPECT_EQ(Get(event, ScriptCodes::kFullName, &value), 0);
          VlFile got;
          EXPECT_EQ(value.GetFile(got, {}), 0);
          seenFile = got.GetPathString();
          EXPECT_EQ(Get(event, kFormatName, &value), 0);
          RvString format;
          EXPECT_EQ(value.GetRvString(format), 0);
          seenFormat = format.GetUTF8String();
          EXPECT_EQ(Get(event, ScriptCodes::kUserInteraction, &value), 0);
          EXPECT_EQ(value.GetEnumeration(&seenInteraction), 0);
          return Set(event, ScriptCodes::kUserInteraction, Enumeration(c.chosen));
        },
        application.get());
    InterfacePtr<ISignalMgr> signal = SignalFor(application.get(), file, Q7::kMinimalUI);
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->Signal(c.signal, ISignalMgr::kCallAll), 0);
    EXPECT_EQ(seenFile, file.GetPathString());
    EXPECT_EQ(seenFormat, "Plain Text");
    EXPECT_EQ(seenInteraction, ScriptCodes::kInteractAlerts);
    EXPECT_EQ(UIFlagsOf(signal.get()), c.flagsAfter);
    InterfacePtr<IScriptEventTarget> target(application, UseDefaultIID());
    EXPECT_FALSE(target->IsBusy());
    vlhost::RemoveScriptEventHandler(handler);
  }
}

TEST_F(ExportEventsTest, SignalsWithoutAnEventTargetRaiseNoEvent) {
  int32 runs = 0;
  for (ScriptID event : {kExportScriptEventA, kExportScriptEventB, kExportScriptEventC})
    vlhost::AddScriptEventHandler(event, [&](IScript*, IRvUnknown*) {
      ++runs;
      return ErrorCode(0);
    });
  InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
  struct Case {
    const char* what;
    IRvUnknown* target;
    ServiceID signal;
  };
  const Case cases[] = {
      {"no target", nullptr, kExportSignalA},
      {"a target that takes no events", workspace.get(), kExportSignalB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfacePtr<ISignalMgr> signal = SignalFor(c.target, VlFile(fFolder / "x.txt"), Q7::kFullUI);
    EXPECT_EQ(signal->Signal(c.signal, ISignalMgr::kCallAll), 0);
    EXPECT_EQ(UIFlagsOf(signal.get()), Q7::kFullUI);
  }
  // A signal ID the responder does not know, told to it directly.
  InterfacePtr<IRvUnknown> application = Application();
  InterfacePtr<ISignalMgr> other = SignalFor(application.get(), VlFile(fFolder / "x.txt"), Q7::kFullUI);
  other->SetSignalID(ServiceID(0x16308));
  InterfacePtr<IResponder> responder(CreateObject<IResponder>(kExportScriptEventResponderBoss));
  ASSERT_TRUE(responder);
  responder->Respond(other.get());
  responder->Respond(nullptr);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(vlhost::ScriptEventDispatches().empty());
}

TEST_F(ExportEventsTest, DocumentsTakeEventsOfTheirOwn) {
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(db->CreateNew(0), 0);
  UID uid = db->NewUID(kDocBoss);
  InterfacePtr<IRvUnknown> document(db->Instantiate(uid, kRvUnknownIID));
  ASSERT_TRUE(document);
  InterfacePtr<IRvUnknown> application = Application();
  std::vector<const IRvUnknown*> documentRuns, anyRuns;
  vlhost::AddScriptEventHandler(
      kExportScriptEventA,
      [&](IScript*, IRvUnknown* target) {
        documentRuns.push_back(target);
        return ErrorCode(0);
      },
      document.get());
  vlhost::AddScriptEventHandler(kExportScriptEventA, [&](IScript*, IRvUnknown* target) {
    anyRuns.push_back(target);
    return ErrorCode(0x55);
  });
  for (IRvUnknown* target : {document.get(), application.get()}) {
    InterfacePtr<ISignalMgr> signal = SignalFor(target, VlFile(fFolder / "d.txt"), Q7::kFullUI);
    signal->Signal(kExportSignalA, ISignalMgr::kCallAll);
  }
  EXPECT_EQ(documentRuns, (std::vector<const IRvUnknown*>{document.get()}));
  EXPECT_EQ(anyRuns, (std::vector<const IRvUnknown*>{document.get(), application.get()}));
  const auto dispatches = vlhost::ScriptEventDispatches();
  ASSERT_EQ(dispatches.size(), 2u);
  EXPECT_EQ(dispatches[0].handlersRun, 2);
  EXPECT_EQ(dispatches[0].result, 0x55);  // a handler's error is the dispatch's
  EXPECT_EQ(dispatches[1].handlersRun, 1);
  document.reset();
  DBUtils::DeleteDataBase(db);
}

TEST_F(ExportEventsTest, AHandlerCannotDispatchOnTheTargetItIsRunningOn) {
  InterfacePtr<IRvUnknown> application = Application();
  ErrorCode nested = 0;
  int32 runs = 0;
  vlhost::AddScriptEventHandler(kExportScriptEventB, [&](IScript*, IRvUnknown* target) {
    ++runs;
    InterfacePtr<ISignalMgr> again = SignalFor(target, VlFile(fFolder / "n.txt"), Q7::kFullUI);
    InterfacePtr<IScriptEventTarget> events(target, UseDefaultIID());
    InterfacePtr<IExportProviderSignalData> data(again, UseDefaultIID());
    nested = events->DispatchScriptEvent(kExportScriptEventB, nullptr, data.get());
    return ErrorCode(0);
  });
  InterfacePtr<ISignalMgr> signal = SignalFor(application.get(), VlFile(fFolder / "n.txt"), Q7::kFullUI);
  signal->Signal(kExportSignalB, ISignalMgr::kCallAll);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(nested, kScriptEventBusyError);
}

TEST_F(ExportEventsTest, TheInteractionPropertyReadsAndSetsOnlyTheTablesValues) {
  InterfacePtr<IScript> event(CreateObject<IScript>(kScriptEventBoss));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->GetObjectType({}), kScriptEventObjectType);
  InterfacePtr<IExportProviderSignalData> data(event, UseDefaultIID());
  ASSERT_TRUE(data);

  struct Read {
    int32 flags;
    ErrorCode expected;
    ScriptID value;
  };
  for (const Read& r : {Read{0, 0, ScriptCodes::kInteractNever}, Read{1, 0, ScriptCodes::kInteractAlerts},
                        Read{2, 0, ScriptCodes::kInteractAll}, Read{3, 1, ScriptID()}}) {
    SCOPED_TRACE(r.flags);
    data->SetUIFlags(r.flags);
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, ScriptCodes::kUserInteraction);
    request.AddTarget(event.get());
    EXPECT_EQ(vlhost::RunScriptRequest(request), r.expected);
    ASSERT_EQ(request.GetResults().size(), r.expected ? 0u : 1u);
    if (r.expected) continue;
    ScriptID got;
    EXPECT_EQ(request.GetResults()[0].value.GetEnumeration(&got), 0);
    EXPECT_EQ(got, r.value);
  }

  struct Write {
    const char* what;
    ScriptData value;
    ErrorCode expected;
    int32 flagsAfter;
  };
  ScriptData number;
  number.SetInt32(1);
  const Write writes[] = {
      {"alerts", Enumeration(ScriptCodes::kInteractAlerts), 0, 1},
      {"never", Enumeration(ScriptCodes::kInteractNever), 0, 0},
      {"an enumeration outside the table", Enumeration(ScriptCodes::kYes), kInvalidScriptValueError, 0},
      {"not an enumeration", number, kInvalidScriptValueError, 0},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, ScriptCodes::kUserInteraction);
    EXPECT_EQ(Set(event.get(), ScriptCodes::kUserInteraction, w.value, &request), w.expected);
    EXPECT_EQ(data->GetUIFlags(), w.flagsAfter);
    ASSERT_EQ(request.GetErrors().size(), w.expected ? 1u : 0u);
    if (w.expected) {
      EXPECT_EQ(request.GetErrors()[0].code, ScriptCodes::kUserInteraction);
    }
  }
}

TEST_F(ExportEventsTest, FileAndFormatAreReadOnlyInEffectAndNeedTheSignalData) {
  InterfacePtr<IScript> event(CreateObject<IScript>(kScriptEventBoss));
  InterfacePtr<IExportProviderSignalData> data(event, UseDefaultIID());
  const VlFile file(fFolder / "f.txt");
  data->SetFile(file);
  data->SetFormatName(RvString("Plain Text", RvString::kNoTranslate));
  ScriptData text;
  text.SetRvString(RvString("changed", RvString::kNoTranslate));
  EXPECT_EQ(Set(event.get(), ScriptCodes::kFullName, text), 0);
  EXPECT_EQ(Set(event.get(), kFormatName, text), 0);
  EXPECT_EQ(data->GetFile(), file);
  EXPECT_EQ(data->GetFormatName().GetUTF8String(), "Plain Text");

  // The application's script object carries no signal data.
  InterfacePtr<IScriptProvider> provider(CreateObject<IScriptProvider>(kImportExportEventScriptProviderBoss));
  ASSERT_TRUE(provider);
  InterfacePtr<IScript> application = ApplicationScript();
  for (ScriptID property : {ScriptCodes::kFullName, kFormatName, ScriptCodes::kUserInteraction}) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, property);
    EXPECT_EQ(provider->AccessProperty(property, &request, application.get()), kScriptNoTargetObjectError);
    EXPECT_TRUE(request.GetResults().empty());
  }
  vlhost::ScriptRequest other(vlhost::ScriptAccess::kGet, ScriptCodes::kName);
  EXPECT_EQ(provider->AccessProperty(ScriptCodes::kName, &other, event.get()), kScriptRequestNotSupportedError);
}

}  // namespace
