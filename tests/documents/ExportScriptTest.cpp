// The export script methods: the provider a format name or enumeration finds, the target
// file and its extension, the file-version steps around the export, the interaction,
// the selection, the export settings, the guarded preference and background exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/DocumentFixture.h"
#include "documents/ExportIDs.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "support/QuireTestHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IExportPrefs.h"
#include "vellora/IExportSettings.h"
#include "vellora/IHierarchy.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ISession.h"
#include "vellora/ITaskUtils.h"
#include "vellora/IXMLSelection.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/ExportProviders.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/Scripting.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr PluginID kTestPlugin{0xfa7f0};
constexpr ImplementationID kDocScriptImpl{0xf1cf0};
constexpr ImplementationID kItemScriptImpl{0xf1cf1};
constexpr ClassID kTestDocBoss{0xfa7f0};
constexpr ClassID kTestItemBoss{0xfa7f1};
constexpr ClassID kTestRangeBoss{0xfa7f2};
constexpr ScriptID kItemType = MakeScriptID("tItm");
constexpr ScriptID kExport = MakeScriptID("expt");
constexpr ScriptID kExportAs = MakeScriptID("exAs");
constexpr ScriptID kFormat = MakeScriptID("exft");
constexpr ScriptID kShowOptions = MakeScriptID("imot");

template <uint32 Type>
class TypedScript : public QuireScriptObject {
 public:
  explicit TypedScript(IRvUnknown* boss) : QuireScriptObject(boss) { fType = ScriptID(Type); }
  void ReadWrite(IRvStream* stream, const ImplementationID& impl) { CScript::ReadWrite(stream, impl); }
};
using DocScript = TypedScript<ScriptCodes::kDocument.Get()>;
using ItemScript = TypedScript<kItemType.Get()>;

// An engine with or without a person to answer; it outlives its requests.
class TestEngine : public IScriptEngine {
 public:
  explicit TestEngine(bool interactive) : fInteractive(interactive) {}
  IRvUnknown* QueryInterface(RvIID iid) const override {
    return iid == kScriptEngineIID ? const_cast<TestEngine*>(this) : nullptr;
  }
  void AddRef() const override {}
  void Release() const override {}
  bool16 IsInteractive() const override { return fInteractive ? kTrue : kFalse; }

 private:
  bool fInteractive;
};

template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf,
                                  &ImplementationCallbacks<T>::ReadWrite, nullptr, nullptr);
}

using DBPtr = quiretest::DBPtr;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ScriptData Text(const char* text) {
  ScriptData value;
  value.SetRvString(RvString(text, RvString::kNoTranslate));
  return value;
}

ScriptData Enumeration(const char (&code)[5]) {
  ScriptData value;
  value.SetEnumeration(MakeScriptID(code));
  return value;
}

ScriptData Boolean(bool flag) {
  ScriptData value;
  value.SetBoolean(flag ? kTrue : kFalse);
  return value;
}

ScriptData File(const fs::path& path) {
  ScriptData value;
  value.SetFile(VlFile(path));
  return value;
}

std::vector<std::string> Operations(const std::vector<vlhost::DocumentServiceCall>& calls) {
  std::vector<std::string> out;
  for (const auto& call : calls) out.push_back(call.operation);
  return out;
}

// The export calls that wrote or were to write a file, without the Accepts questions.
std::vector<vlhost::ExportCall> Exports() {
  std::vector<vlhost::ExportCall> out;
  for (const auto& call : vlhost::ExportCalls())
    if (call.operation != "Accepts") out.push_back(call);
  return out;
}

class ExportScriptTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    Install<DocScript>(kDocScriptImpl);
    Install<ItemScript>(kItemScriptImpl);
    std::vector<std::string> errors;
    // A range target offers its selection directly; its selection asks for the guard.
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(R"(
implementation 0xf1cf0 DocScript
implementation 0xf1cf1 ItemScript
boss 0xfa7f0 kTestDocBoss { 0x7703 -> 0xf1cf0 }
boss 0xfa7f1 kTestItemBoss { 0x7703 -> 0xf1cf1  0x2c04 -> 0xf1203 }
boss 0xfa7f2 kTestRangeBoss { 0x7703 -> 0xf1cf1  0x27e -> 0xf0611  0x101 -> 0xf1c0a  0x19004 -> 0xf0612 }
)",
                                                                  kTestPlugin, "test.bosses", errors))
        << errors.front();
    vlhost::ResetScriptProviders();
    std::vector<vlhost::ScriptProviderEntry> entries;
    std::string error;
    ASSERT_TRUE(vlhost::ParseScriptProviders("provider 0xfa703 types \"tItm\" methods \"expt\" \"exAs\"\n", entries,
                                             error))
        << error;
    vlhost::RegisterScriptProvider(entries.front());
    fDocument.reset(CreateObject<IScript>(kTestDocBoss));
    ASSERT_TRUE(fDocument);
    fFolder = fHost.GetProfileFolder() / "exports";
    fs::create_directories(fFolder);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override { vlhost::ResetScriptProviders(); }

  // A request on the target with the format and the file; more parameters by the caller.
  static vlhost::ScriptRequest Request(ScriptID method, const ScriptData& format, const fs::path& file) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, method);
    request.SetParameter(kFormat, format);
    request.SetParameter(ScriptCodes::kFile, File(file));
    return request;
  }
  ErrorCode Run(vlhost::ScriptRequest& request, IScript* target = nullptr) {
    request.AddTarget(target ? target : fDocument.get());
    return vlhost::RunScriptRequest(request);
  }
  static ExportPrefValues Prefs() {
    InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
    return prefs ? prefs->GetValues() : ExportPrefValues{};
  }
  static void SetGuarded(bool16 value) {
    InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
    ExportPrefValues values = prefs->GetValues();
    values.guarded = value;
    prefs->SetValues(values);
  }

  InterfacePtr<IScript> fDocument;
  fs::path fFolder;
};

TEST_F(ExportScriptTest, FormatsAreFoundByNameOrEnumerationAndTheProvidersOwnNameIsPassedOn) {
  struct Case {
    const char* what;
    ScriptData format;
    const char* fileName;
    ClassID provider;
    const char* passedFormat;
    const char* writtenName;
  };
  const Case cases[] = {
      {"interchange", Text("VelloraInterchange"), "a.txt", vlhost::kPlainExportProviderBoss, "VelloraLY3Interchange",
       "a.vlx"},
      {"interchange in other case", Text("vELLORAinterchange"), "b.txt", vlhost::kPlainExportProviderBoss,
       "VelloraLY3Interchange", "b.vlx"},
      {"markup takes its extension", Text("scribantmarkup"), "c.txt", vlhost::kPlainExportProviderBoss,
       "ScribantMarkup", "c.scml"},
      {"a format without a file type keeps the name", Text("PLAIN TEXT"), "d.out", vlhost::kPlainExportProviderBoss,
       "Plain Text", "d.out"},
      {"the second provider", Text("tagged text"), "e.txt", kGuardedExportProviderBoss, "Tagged Text", "e.txt"},
      {"by enumeration", Enumeration("TXTf"), "f.txt", vlhost::kPlainExportProviderBoss, "Plain Text", "f.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::ClearExportCalls();
    vlhost::ScriptRequest request = Request(kExport, c.format, fFolder / c.fileName);
    ASSERT_EQ(Run(request), 0);
    EXPECT_TRUE(request.GetResults().empty());  // expt answers only its error code
    const auto exports = Exports();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].provider, c.provider);
    EXPECT_EQ(exports[0].formatName, c.passedFormat);
    EXPECT_EQ(exports[0].file.GetPath(), fFolder / c.writtenName);
    EXPECT_NE(ReadFile(fFolder / c.writtenName).find(std::string("format: ") + c.passedFormat), std::string::npos);
  }
}

TEST_F(ExportScriptTest, FormatsNoProviderTakesAreReportedOnTheFormatParameter) {
  struct Case {
    const char* what;
    ScriptData format;
    bool accepts;
    ErrorCode expected;
    bool reportedOnFormat;
  };
  const Case cases[] = {
      {"unknown name", Text("Nothing Like It"), true, kInvalidScriptValueError, true},
      {"unknown enumeration", Enumeration("zzzz"), true, kExportFormatNotFoundError, false},
      {"known enumeration, refused target", Enumeration("TXTf"), false, kInvalidScriptValueError, true},
      {"known name, refused target", Text("Plain Text"), false, kInvalidScriptValueError, true},
      {"neither text nor enumeration", ScriptData(), true, kExportFormatNotFoundError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::SetExportProviderAnswers(vlhost::kPlainExportProviderBoss, {c.accepts, true, 0});
    vlhost::ClearExportCalls();
    vlhost::ClearDocumentServiceCalls();
    vlhost::ScriptRequest request = Request(kExport, c.format, fFolder / "x.txt");
    EXPECT_EQ(Run(request), c.expected);
    EXPECT_TRUE(Exports().empty());
    EXPECT_TRUE(vlhost::DocumentServiceCalls().empty());  // nothing was begun
    ASSERT_EQ(request.GetErrors().size(), c.reportedOnFormat ? 1u : 0u);
    if (c.reportedOnFormat) {
      EXPECT_EQ(request.GetErrors()[0].code, kFormat);
    }
  }
  vlhost::ScriptRequest noFormat(vlhost::ScriptAccess::kMethod, kExport);
  noFormat.SetParameter(ScriptCodes::kFile, File(fFolder / "x.txt"));
  EXPECT_EQ(Run(noFormat), kScriptMissingParameterError);  // the lookup's own error
  EXPECT_TRUE(noFormat.GetErrors().empty());
}

TEST_F(ExportScriptTest, TheFileParameterMustBeGivenAndBeAFile) {
  vlhost::ScriptRequest missing(vlhost::ScriptAccess::kMethod, kExport);
  missing.SetParameter(kFormat, Text("Plain Text"));
  EXPECT_EQ(Run(missing), kScriptMissingParameterError);
  ASSERT_EQ(missing.GetErrors().size(), 1u);
  EXPECT_EQ(missing.GetErrors()[0].kind, "missing");
  EXPECT_EQ(missing.GetErrors()[0].code, ScriptCodes::kFile);

  vlhost::ScriptRequest notAFile(vlhost::ScriptAccess::kMethod, kExport);
  notAFile.SetParameter(kFormat, Text("Plain Text"));
  ScriptData number;
  number.SetInt32(7);
  notAFile.SetParameter(ScriptCodes::kFile, number);
  EXPECT_NE(Run(notAFile), 0);
  ASSERT_EQ(notAFile.GetErrors().size(), 1u);
  EXPECT_EQ(notAFile.GetErrors()[0].kind, "invalid");
  EXPECT_EQ(notAFile.GetErrors()[0].code, ScriptCodes::kFile);
  EXPECT_TRUE(Exports().empty());
}

TEST_F(ExportScriptTest, FileVersionStepsBracketTheExportWithTheRequestedFile) {
  vlhost::ScriptRequest request = Request(kExport, Text("VelloraInterchange"), fFolder / "doc.txt");
  request.SetParameter(ScriptCodes::kVersionComments, Text("first cut"));
  request.SetParameter(ScriptCodes::kVersionCommentsFlag, Boolean(true));
  ASSERT_EQ(Run(request), 0);
  const auto calls = vlhost::DocumentServiceCalls();
  EXPECT_EQ(Operations(calls), (std::vector<std::string>{"SetUIFlags", "SetVersionComment", "SetVersionOption",
                                                         "AfterSaveFile", "AfterSaveFileText", "AfterSaveDone"}));
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].uiFlags, Q7::kSuppressUI);  // no engine, no person
  EXPECT_EQ(calls[1].text, "first cut");
  EXPECT_EQ(calls[2].value, 0);  // 0 stands for true
  for (int i : {1, 2, 3, 4}) EXPECT_EQ(calls[i].file.GetPath(), fFolder / "doc.txt") << i;
  EXPECT_TRUE(fs::exists(fFolder / "doc.vlx"));  // written under the format's extension

  // Without the flag the option step is left out; false is handed over as 1.
  for (const auto& [given, expected] : std::vector<std::pair<std::optional<bool>, std::vector<std::string>>>{
           {std::nullopt, {"SetUIFlags", "SetVersionComment", "AfterSaveFile", "AfterSaveFileText", "AfterSaveDone"}},
           {false,
            {"SetUIFlags", "SetVersionComment", "SetVersionOption", "AfterSaveFile", "AfterSaveFileText",
             "AfterSaveDone"}}}) {
    vlhost::ClearDocumentServiceCalls();
    vlhost::ScriptRequest again = Request(kExport, Text("Plain Text"), fFolder / "again.txt");
    if (given) again.SetParameter(ScriptCodes::kVersionCommentsFlag, Boolean(*given));
    ASSERT_EQ(Run(again), 0);
    EXPECT_EQ(Operations(vlhost::DocumentServiceCalls()), expected);
    if (given) {
      EXPECT_EQ(vlhost::DocumentServiceCalls()[2].value, 1);
    }
    EXPECT_EQ(vlhost::DocumentServiceCalls()[1].text, "");
  }
}

TEST_F(ExportScriptTest, RefusalsAfterTheVersionStepsBeganStillCloseThem) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    std::function<void(vlhost::ScriptRequest&)> extra;
    ErrorCode expected;
  };
  const Case cases[] = {
      {"the request policy refuses", [](const fs::path&) { vlhost::SetScriptRequestPolicyAnswer(0x2599); }, nullptr,
       0x2599},
      {"export settings the provider lacks", nullptr,
       [](vlhost::ScriptRequest& r) { r.SetParameter(ScriptCodes::kExportOption, Boolean(true)); },
       kInvalidScriptValueError},
      {"a managed target file", [](const fs::path&) { vlhost::SetDocumentsManaged(true); }, nullptr,
       kExportTargetOpenError},
      {"a target that cannot be written", [](const fs::path& file) { fs::create_directories(file); }, nullptr,
       kExportFileInUseError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = fFolder / "refused.txt";
    fs::remove_all(file);
    vlhost::SetScriptRequestPolicyAnswer(0);
    vlhost::SetDocumentsManaged(false);
    if (c.arrange) c.arrange(file);
    vlhost::ClearDocumentServiceCalls();
    vlhost::ClearExportCalls();
    ErrorUtils::RvClearGlobalError();
    vlhost::ScriptRequest request = Request(kExport, Text("Plain Text"), file);
    if (c.extra) c.extra(request);
    EXPECT_EQ(Run(request), c.expected);
    EXPECT_TRUE(Exports().empty());
    const auto operations = Operations(vlhost::DocumentServiceCalls());
    ASSERT_GE(operations.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(operations.end() - 3, operations.end()),
              (std::vector<std::string>{"AfterSaveFile", "AfterSaveFileText", "AfterSaveDone"}));
  }
  // A file check failure says which file, as the global error.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kExportFileInUseError);
  ASSERT_NE(ErrorUtils::RvGetGlobalErrorString(), nullptr);
}

TEST_F(ExportScriptTest, AFileCheckFailureIsTheGlobalErrorWithItsText) {
  vlhost::SetDocumentsManaged(true);
  vlhost::ScriptRequest request = Request(kExport, Text("Plain Text"), fFolder / "held.txt");
  EXPECT_EQ(Run(request), kExportTargetOpenError);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kExportTargetOpenError);
  ASSERT_NE(ErrorUtils::RvGetGlobalErrorString(), nullptr);
  RvString expected = ErrorUtils::RvGetErrorString(kExportTargetOpenError);
  expected.Translate();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString()->GetUTF8String(), expected.GetUTF8String());
  EXPECT_FALSE(expected.IsEmpty());
}

TEST_F(ExportScriptTest, ShowingOptionsNeedsAnEngineThatAllowsInteraction) {
  struct Case {
    const char* what;
    std::optional<bool> interactive;  // no engine when absent
    bool showOptions;
    int32 versionFlags, exportFlags;
  };
  const Case cases[] = {
      {"no engine", std::nullopt, true, Q7::kSuppressUI, Q7::kSuppressUI},
      {"engine without a person", false, true, Q7::kSuppressUI, Q7::kSuppressUI},
      {"interactive, options asked", true, true, Q7::kFullUI, Q7::kFullUI},
      {"interactive, options not asked", true, false, Q7::kFullUI, Q7::kSuppressUI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine engine(c.interactive.value_or(false));
    vlhost::ClearDocumentServiceCalls();
    vlhost::ClearExportCalls();
    vlhost::ScriptRequest request = Request(kExport, Text("Plain Text"), fFolder / "ui.txt");
    if (c.interactive) request.Context().SetScriptEngine(&engine);
    request.SetParameter(kShowOptions, Boolean(c.showOptions));
    ASSERT_EQ(Run(request), 0);
    EXPECT_EQ(vlhost::DocumentServiceCalls().front().uiFlags, c.versionFlags);
    ASSERT_EQ(Exports().size(), 1u);
    EXPECT_EQ(Exports()[0].uiFlags, c.exportFlags);
  }
}

TEST_F(ExportScriptTest, TheProvidersErrorIsTheAnswerAndAnEarlierErrorIsNot) {
  ErrorUtils::RvSetGlobalErrorCode(0x1234);  // left by something before the request
  vlhost::ScriptRequest fine = Request(kExport, Text("Plain Text"), fFolder / "fine.txt");
  EXPECT_EQ(Run(fine), 0);

  vlhost::SetExportProviderAnswers(vlhost::kPlainExportProviderBoss, {true, true, 0x4242});
  vlhost::ScriptRequest failing = Request(kExport, Text("Plain Text"), fFolder / "failing.txt");
  EXPECT_EQ(Run(failing), 0x4242);
  EXPECT_FALSE(fs::exists(fFolder / "failing.txt"));
}

TEST_F(ExportScriptTest, BackgroundExportsRunAtTheNextIdleAndAnswerTheTasksScriptObject) {
  vlhost::ScriptRequest request = Request(kExportAs, Text("VelloraInterchange"), fFolder / "later.txt");
  ASSERT_EQ(Run(request), 0);
  ASSERT_EQ(request.GetResults().size(), 1u);
  EXPECT_EQ(request.GetResults()[0].code, kExportAs);
  EXPECT_EQ(request.GetResults()[0].target.get(), fDocument.get());
  InterfacePtr<IScript> taskScript(request.GetResults()[0].value.QueryObject());
  ASSERT_TRUE(taskScript);
  EXPECT_EQ(taskScript->GetObjectType({}), kBackgroundTaskObjectType);
  InterfacePtr<IBackgroundTask> task(taskScript, UseDefaultIID());
  ASSERT_TRUE(task);
  Utils<ITaskUtils> tasks;
  EXPECT_EQ(tasks->GetTaskState(task->GetTask()), TaskState::kQueued);
  EXPECT_FALSE(fs::exists(fFolder / "later.vlx"));  // nothing written before the idle

  EXPECT_EQ(vlhost::RunIdleTasks(), 1);
  EXPECT_EQ(tasks->GetTaskState(task->GetTask()), TaskState::kCompleted);
  EXPECT_NE(ReadFile(fFolder / "later.vlx").find("format: VelloraLY3Interchange"), std::string::npos);
  EXPECT_EQ(vlhost::RunIdleTasks(), 0);

  // A provider that cannot export in the background is refused before anything begins.
  vlhost::ClearDocumentServiceCalls();
  vlhost::ScriptRequest refused = Request(kExportAs, Text("Tagged Text"), fFolder / "never.txt");
  EXPECT_EQ(Run(refused), kExportAsyncNotSupportedError);
  EXPECT_TRUE(refused.GetResults().empty());
  EXPECT_TRUE(vlhost::DocumentServiceCalls().empty());
  EXPECT_EQ(vlhost::CountPendingTasks(), 0);
}

TEST_F(ExportScriptTest, BackgroundWorkOutlivesItsTargetAndReportsItsFailure) {
  vlhost::SetExportProviderAnswers(vlhost::kPlainExportProviderBoss, {true, true, 0x4343});
  vlhost::ScriptRequest request = Request(kExportAs, Text("Plain Text"), fFolder / "gone.txt");
  ASSERT_EQ(Run(request), 0);
  InterfacePtr<IScript> taskScript(request.GetResults().at(0).value.QueryObject());
  InterfacePtr<IBackgroundTask> task(taskScript, UseDefaultIID());
  ASSERT_TRUE(task);
  request = vlhost::ScriptRequest(vlhost::ScriptAccess::kMethod, kExport);  // drops the target
  fDocument.reset();
  EXPECT_EQ(vlhost::RunIdleTasks(), 1);
  Utils<ITaskUtils> tasks;
  EXPECT_EQ(tasks->GetTaskState(task->GetTask()), TaskState::kFailed);
  EXPECT_EQ(tasks->GetTaskResult(task->GetTask()), 0x4343);
}

TEST_F(ExportScriptTest, TheSelectionHoldsTheTargetItemWhenItCanBeSelected) {
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->CreateNew(0), 0);
  UID uid = db->NewUID(kTestItemBoss);
  InterfacePtr<IScript> item(static_cast<IScript*>(db->Instantiate(uid, kScriptIID)));
  ASSERT_TRUE(item);
  struct Case {
    const char* what;
    IScript* target;
    bool selectable;
    int32 items;
  };
  const Case cases[] = {
      {"an item with a place in the tree", item.get(), true, 1},
      {"the utility says no", item.get(), false, 0},
      {"a target without a hierarchy", nullptr, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::SetItemsSelectable(c.selectable);
    vlhost::ClearExportCalls();
    vlhost::ScriptRequest request = Request(kExport, Text("Plain Text"), fFolder / "sel.txt");
    ASSERT_EQ(Run(request, c.target), 0);
    ASSERT_EQ(Exports().size(), 1u);
    EXPECT_TRUE(Exports()[0].hadTarget);
    EXPECT_EQ(Exports()[0].selectionItems, c.items);
  }
  item.reset();
}

TEST_F(ExportScriptTest, AnXMLElementIsItsOwnSelectionFromTheThirdModelOn) {
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->CreateNew(0), 0);
  const UID element = db->NewUID(kXMLElementBoss);
  InterfacePtr<IScript> script(CreateObject<IScript>(kXMLElementScriptBoss));
  InterfacePtr<IXMLReferenceData> reference(script, UseDefaultIID());
  ASSERT_TRUE(reference);
  reference->SetReference(XMLReference(db.get(), element));
  struct Case {
    ScriptInfo::ScriptVersion version;
    int32 items;
  };
  for (const Case& c : {Case{ScriptInfo::kLY3ScriptVersion, 1}, Case{ScriptInfo::kLY5ScriptVersion, 1},
                        Case{ScriptInfo::kLY2ScriptVersion, 0}}) {
    SCOPED_TRACE(c.version.major);
    vlhost::ClearExportCalls();
    vlhost::ScriptRequest request = Request(kExport, Text("Plain Text"), fFolder / "xml.txt");
    request.SetVersion(c.version);
    ASSERT_EQ(Run(request, script.get()), 0);
    ASSERT_EQ(Exports().size(), 1u);
    EXPECT_EQ(Exports()[0].selectionItems, c.items);  // the older model gets the empty item list
  }
}

TEST_F(ExportScriptTest, ExportSettingsAreTakenFromTheSessionWhenAsked) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session->QueryWorkspace());
  InterfacePtr<IExportSettings> sessionSettings(workspace, UseDefaultIID());
  ASSERT_TRUE(sessionSettings);
  sessionSettings->SetSettings(RvString("preset: press", RvString::kNoTranslate));

  vlhost::ScriptRequest without = Request(kExport, Text("Tagged Text"), fFolder / "t1.txt");
  ASSERT_EQ(Run(without), 0);
  EXPECT_EQ(Exports().back().settings, "");

  vlhost::ScriptRequest with = Request(kExport, Text("Tagged Text"), fFolder / "t2.txt");
  with.SetParameter(ScriptCodes::kExportOption, Boolean(true));
  ASSERT_EQ(Run(with), 0);
  EXPECT_EQ(Exports().back().settings, "preset: press");
}

TEST_F(ExportScriptTest, TheGuardedProvidersPreferenceIsSetForTheExportAndRestored) {
  InterfacePtr<IScript> range(CreateObject<IScript>(kTestRangeBoss));
  ASSERT_TRUE(range);
  struct Case {
    const char* what;
    IScript* target;
    ScriptInfo::ScriptVersion version;
    bool16 before, during;
  };
  const Case cases[] = {
      {"a guarded selection, not a document", range.get(), ScriptInfo::kLY5ScriptVersion, kFalse, kTrue},
      {"a document under a newer model", fDocument.get(), ScriptInfo::kLY5ScriptVersion, kTrue, kFalse},
      {"a document under the older model", fDocument.get(), ScriptInfo::kLY3ScriptVersion, kTrue, kTrue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGuarded(c.before);
    const ExportPrefValues saved = Prefs();
    vlhost::ClearExportCalls();
    vlhost::ScriptRequest request = Request(kExport, Text("Tagged Text"), fFolder / "guard.txt");
    request.SetVersion(c.version);
    ASSERT_EQ(Run(request, c.target), 0);
    ASSERT_EQ(Exports().size(), 1u);
    EXPECT_EQ(Exports()[0].prefs.guarded, c.during);
    EXPECT_EQ(Prefs(), saved);  // every field back as it was
  }
  // The plain provider runs without the guard.
  SetGuarded(kFalse);
  vlhost::ClearExportCalls();
  vlhost::ScriptRequest plain = Request(kExport, Text("Plain Text"), fFolder / "plain.txt");
  ASSERT_EQ(Run(plain, range.get()), 0);
  EXPECT_EQ(Exports().at(0).prefs.guarded, kFalse);
}

// A file open as a document is not written over.
class ExportOverOpenDocumentTest : public doctest::DocumentFixture {};

TEST_F(ExportOverOpenDocumentTest, AFileOpenAsADocumentIsRefused) {
  const fs::path path = folder / "open.vldb";
  IDocument* made = NewDocument(false);
  ASSERT_EQ(GetDataBase(made)->SaveAs(VlFile(path), kFalse), kSuccess);
  ASSERT_TRUE(OpenDocument(path));
  const auto before = fs::file_size(path);
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kExport);
  request.SetParameter(kFormat, Text("Plain Text"));
  request.SetParameter(ScriptCodes::kFile, File(path));
  InterfacePtr<IScriptProvider> provider(CreateObject<IScriptProvider>(kExportScriptProviderBoss));
  ASSERT_TRUE(provider);
  InterfacePtr<IScript> application(static_cast<IScript*>(
      InterfacePtr<IRvUnknown>(GetExecutionContextSession()->QueryApplication())->QueryInterface(kScriptIID)));
  EXPECT_EQ(provider->HandleMethod(kExport, &request, application.get()), kExportFileInUseError);
  EXPECT_EQ(fs::file_size(path), before);
  EXPECT_TRUE(Exports().empty());
}

}  // namespace
