// Save-preview preferences and the points-per-inch check through a running host: the
// session's and documents' values, their stored form in real files, the command that
// sets them, and the alert an opened document with other units schedules.
#include <gtest/gtest.h>

#include <vector>

#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/DocPrefsIDs.h"
#include "documents/IDocSavePrefs.h"
#include "documents/IDocSavePrefsCmdData.h"
#include "documents/IDocumentSignalData.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vellora/CmdUtils.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseHost.h"

namespace {

using namespace doctest;
using storedtest::Bytes;
using storedtest::StoredBytes;

// Changes save preferences and points-per-inch settings on the session and on documents'
// workspaces, then checks them through the getters, the raw stored bytes, the result of the
// command, or the host's records. The helpers fetch the same interface from either place, so a
// test can set one side and watch the other. The dirty-call recorder and the alert record are
// state of the host's services, shared by the tests, and are cleared when each test ends. For the
// alerts the order counts: both units are set first, then the after-open signal is raised, then
// the record is read.
constexpr ImplementationID kDocSavePrefsImpl{0xe64};
constexpr ClassID kBareSavePrefsCmdBoss{0xf9abd};
constexpr ServiceID kAfterOpenDocSignal{3599};

class SavePrefsTest : public DocumentFixture {
 protected:
  void TearDown() override {
    // Both are switched back before the base class takes the fixture down, so that a test that
    // turned recording on or raised alerts leaves nothing for the next.
    vlhost::RecordPreDirtyCalls(false);
    vlhost::AlertService::Reset();
    DocumentFixture::TearDown();
  }

  static InterfacePtr<IDocSavePrefs> SessionPrefs() {
    return InterfacePtr<IDocSavePrefs>(QuerySessionPreferences<IDocSavePrefs>());
  }
  template <class T>
  static InterfacePtr<T> OnWorkspace(IDocument* doc) {
    // The preferences sit on the document's workspace object, not on the document itself, so the
    // interface is instantiated from the workspace's UID in its database.
    const UIDRef workspace = doc->GetDocWorkSpace();
    return InterfacePtr<T>(static_cast<T*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), T::kDefaultIID)));
  }
  static std::vector<int32> Values(IDocSavePrefs* prefs) {
    return {prefs->GetPreviewValue1(), prefs->GetPreviewValue2(), prefs->GetPreviewValue3()};
  }
  // With setValues false the command runs on data nobody has touched. A class that lacks the data
  // interface skips the setters too and is still processed, so the caller sees the command's own
  // result.
  static ErrorCode Process(ClassID cls, int32 value1, int32 value2, int16 value3, bool setValues = true) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    EXPECT_TRUE(cmd);
    if (!cmd) return kFailure;
    InterfacePtr<IDocSavePrefsCmdData> data(cmd, UseDefaultIID());
    if (data && setValues) {
      // No test expects 99 in the preferences, so it would show up if the command ever took this
      // field for one of the three values.
      data->SetLeadingValue(99);
      data->SetValue1(value1);
      data->SetValue2(value2);
      data->SetValue3(value3);
    }
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    // The result is taken first; then the error a failed command leaves behind is cleared, so an
    // expected failure does not carry over into later steps.
    ErrorUtils::RvClearGlobalError();
    return result;
  }

  // Raises the after-open signal for the document, as the host does once it is open.
  static void SignalOpened(IDocument* doc) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
    ASSERT_TRUE(signal && data);
    data->Set(nullptr, VlFile(), GetUIDRef(doc), Q7::kFullUI);
    signal->Signal(kAfterOpenDocSignal, ISignalMgr::kCallAll);
  }
  // The settings take only a change of 1e-8 or more, so they pass through another value.
  static void SetPointsPerInch(IUnitOfMeasureSettings* settings, RvReal value) {
    // Going from 72.0 straight to 72.000000001 is a change of 1e-9, which the setter would ignore.
    // By way of 82.000000001 both steps are large enough, and the check below confirms that the
    // exact value arrived.
    settings->SetPointsPerInch(value + 10.0);
    settings->SetPointsPerInch(value);
    ASSERT_EQ(settings->GetPointsPerInch(), value);
  }
  static int32 CountMismatchAlerts() {
    int32 count = 0;
    for (const vlhost::AlertRecord& record : vlhost::AlertService::GetRecord())
      if (record.kind == CAlert::kWarningAlert && record.text.find("points per inch") != std::string::npos) ++count;
    return count;
  }
};

TEST_F(SavePrefsTest, DocumentsStartFromTheSessionsFirstTwoValues) {
  InterfacePtr<IDocSavePrefs> session = SessionPrefs();
  ASSERT_TRUE(session);
  EXPECT_EQ(Values(session.get()), (std::vector<int32>{1, 1, 1}));
  session->SetPreviewValue1(5);
  session->SetPreviewValue2(7);
  session->SetPreviewValue3(9);

  // The document is created after the session's values have changed and takes 5 and 7 from them.
  // Its third value stays at the default 1 and does not become 9.
  InterfacePtr<IDocSavePrefs> own = OnWorkspace<IDocSavePrefs>(NewDocument());
  ASSERT_TRUE(own);
  EXPECT_EQ(Values(own.get()), (std::vector<int32>{5, 7, 1}));
}

TEST_F(SavePrefsTest, UnchangedValuesAreNotMarkedAndChangedOnesAre) {
  InterfacePtr<IDocSavePrefs> own = OnWorkspace<IDocSavePrefs>(NewDocument());
  ASSERT_TRUE(own);
  // Recording starts once the document exists, so the changes made while creating it are not
  // counted.
  vlhost::RecordPreDirtyCalls(true);
  own->SetPreviewValue1(1);
  own->SetPreviewValue2(1);
  own->SetPreviewValue3(1);
  EXPECT_TRUE(vlhost::TakePreDirtyCalls().empty());
  own->SetPreviewValue3(2);
  const std::vector<vlhost::PreDirtyCall> calls = vlhost::TakePreDirtyCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].impl, kDocSavePrefsImpl);
  EXPECT_TRUE(calls[0].modified);
}

TEST_F(SavePrefsTest, TheStoredFormWidensValueThreeAndSurvivesAFile) {
  IDocument* doc = NewDocument();
  InterfacePtr<IDocSavePrefs> own = OnWorkspace<IDocSavePrefs>(doc);
  ASSERT_TRUE(own);
  own->SetPreviewValue1(300);
  own->SetPreviewValue2(-7);
  // A negative number shows that widening from 16 to 32 bits keeps the sign: -2 is stored as the
  // 32-bit -2, not as 65534.
  own->SetPreviewValue3(-2);
  // Value three is stored first, followed by values one and two.
  EXPECT_EQ(storedtest::WriteStored(own.get(), kDocSavePrefsImpl), StoredBytes().Int32(-2).Int32(300).Int32(-7).Take());

  const fs::path path = folder / "preview.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  // The document is closed and opened again from its path, so the values below come from the file
  // and not from the object that was just set.
  own.reset();
  List()->CloseDoc(doc);
  InterfacePtr<IDocSavePrefs> read = OnWorkspace<IDocSavePrefs>(OpenDocument(path));
  ASSERT_TRUE(read);
  EXPECT_EQ(Values(read.get()), (std::vector<int32>{300, -7, -2}));
}

TEST_F(SavePrefsTest, StoredDataIsReadWholeOrNotAtAll) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<int32> values;
    bool error;
  };
  // Because value three comes first, the stored 4, 5, 6 reads back as {5, 6, 4}. Of 0x12340003 the
  // low 16 bits remain, which is 3. With two of three numbers present, the complete ones are not
  // used either: the values stay at 1, 1, 1 and an error is reported.
  const std::vector<Case> cases = {
      {"complete", StoredBytes().Int32(4).Int32(5).Int32(6).Take(), {5, 6, 4}, false},
      {"value three's high bits dropped", StoredBytes().Int32(0x12340003).Int32(1).Int32(1).Take(), {1, 1, 3}, false},
      {"two of three", StoredBytes().Int32(4).Int32(5).Take(), {1, 1, 1}, true},
      {"truncated", {0x01, 0x02, 0x03}, {1, 1, 1}, true},
      {"empty", {}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case starts at 1, 1, 1, so values left over from the case before
    // cannot hide a partial read.
    InterfacePtr<IDocSavePrefs> own = OnWorkspace<IDocSavePrefs>(NewDocument());
    ASSERT_TRUE(own);
    EXPECT_EQ(storedtest::ReadStored(own.get(), kDocSavePrefsImpl, c.bytes) != 0, c.error);
    EXPECT_EQ(Values(own.get()), c.values);
  }
}

TEST_F(SavePrefsTest, TheCommandAppliesItsValuesUncheckedAndFailsWithoutItsData) {
  InterfacePtr<IDocSavePrefs> session = SessionPrefs();
  ASSERT_TRUE(session);
  // The command takes the -1 in its untouched data as it is and writes it to the session, which
  // shows that it does no range check.
  EXPECT_EQ(Process(kSetDocSavePrefsCmdBoss, 0, 0, 0, false), kSuccess);
  EXPECT_EQ(Values(session.get()), (std::vector<int32>{-1, -1, -1})) << "untouched data holds -1";

  EXPECT_EQ(Process(kSetDocSavePrefsCmdBoss, 3, 4, -5), kSuccess);
  EXPECT_EQ(Values(session.get()), (std::vector<int32>{3, 4, -5}));

  // Defines a command class without the data interface. Processing it has to fail and leave the
  // session at 3, 4, -5.
  storedtest::DefineClasses(fHost.GetHost(), "boss 0xf9abd kBareSavePrefsCmdBoss { 0x1001 -> 0xe66 }", "bare.bosses");
  EXPECT_EQ(Process(kBareSavePrefsCmdBoss, 0, 0, 0), kFailure);
  EXPECT_EQ(Values(session.get()), (std::vector<int32>{3, 4, -5}));
}

TEST_F(SavePrefsTest, AnOpenedDocumentWithOtherPointsPerInchSchedulesOneAlert) {
  struct Case {
    const char* name;
    RvReal application;
    RvReal document;
    int32 alerts;
  };
  const Case cases[] = {
      {"equal", 72.0, 72.0, 0},
      {"within the tolerance", 72.000000001, 72.0, 0},
      {"half a point more", 72.5, 72.0, 1},
      {"document's differs", 72.0, 96.0, 1},
  };
  InterfacePtr<IUnitOfMeasureSettings> application(QuerySessionPreferences<IUnitOfMeasureSettings>());
  ASSERT_TRUE(application);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::AlertService::Reset();
    // Both sides are set explicitly in each pass, since the application's value from the pass
    // before is still in force.
    SetPointsPerInch(application.get(), c.application);
    IDocument* doc = NewDocument();
    InterfacePtr<IUnitOfMeasureSettings> own = OnWorkspace<IUnitOfMeasureSettings>(doc);
    ASSERT_TRUE(own);
    SetPointsPerInch(own.get(), c.document);

    SignalOpened(doc);
    EXPECT_EQ(vlhost::CommandManager::Get().CountScheduled(), 0) << "the alert has run once the signal ended";
    EXPECT_EQ(CountMismatchAlerts(), c.alerts);
    // The mismatch alerts were counted by kind and text; comparing the size of the whole record
    // rules out any other alert beside them.
    EXPECT_EQ(static_cast<int32>(vlhost::AlertService::GetRecord().size()), c.alerts);
    List()->CloseDoc(doc);
  }
}

TEST_F(SavePrefsTest, TheAlertWaitsUntilTheCommandThatOpenedTheDocumentIsOver) {
  InterfacePtr<IUnitOfMeasureSettings> application(QuerySessionPreferences<IUnitOfMeasureSettings>());
  ASSERT_TRUE(application);
  // The new document does not take over the 80, as the one alert at the end shows, so its own
  // value need not be set here.
  application->SetPointsPerInch(80.0);
  IDocument* doc = NewDocument();
  {
    // While this scope lives, scheduled commands are held back, as they are during a running
    // command. The alert's command is therefore still in the queue after the signal and the record
    // is empty; leaving the block lets it run.
    vlhost::CommandDeferralScope scope;
    SignalOpened(doc);
    ASSERT_EQ(vlhost::CommandManager::Get().CountScheduled(), 1);
    EXPECT_EQ(GetClass(vlhost::CommandManager::Get().GetNthScheduled(0)), kDeferredAlertCmdBoss);
    EXPECT_TRUE(vlhost::AlertService::GetRecord().empty());
  }
  EXPECT_EQ(CountMismatchAlerts(), 1);
}

}  // namespace
