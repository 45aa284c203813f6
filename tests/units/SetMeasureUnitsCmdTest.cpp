// The set-measure-units command processed through the command manager: which settings
// it changes, what it leaves alone, whom it tells, and undo and redo.
#include <memory>
#include <vector>

#include "UnitsTestSupport.h"
#include "documents/IDocument.h"
#include "units/IMeasureUnitsCmdData.h"
#include "vellora/CObserver.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/ISubject.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/ObjectModel.h"

namespace {

using unitstest::UnitsTest;

// In a real field this value means "leave the setting alone"; a unit field says the same with
// kInvalidClass. It is matched with a tolerance, so a number very close to it cannot be set
// through the command.
constexpr RvReal kKeep = IMeasureUnitsCmdData::kUnchangedValue;

// Stores each notice instead of acting on it, so a test can count and compare them afterwards. The
// subject is given the address of a local object, so a test must detach the observer before it
// goes out of scope.
class SettingsObserver : public CObserver {
 public:
  SettingsObserver() : CObserver(nullptr) {}
  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void* changedBy) override {
    seen.push_back({change, protocol, changedBy});
  }
  struct Seen {
    ClassID change;
    RvIID protocol;
    // Kept for comparing addresses, not for use: the object behind it may be gone by the time a
    // test looks.
    void* changedBy;
  };
  std::vector<Seen> seen;
};

// Gives each test a new document in a database of its own, next to the session's settings, so that
// a change to the wrong one of the two shows.
class SetMeasureUnitsCmdTest : public UnitsTest {
 protected:
  void SetUp() override {
    // The error state is global, so one left by earlier code is cleared before any result is
    // checked.
    ErrorUtils::RvClearGlobalError();
    fDB = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(fDB->CreateNew(0), kSuccess);
    fRoot = fDB->NewUID(kDocBoss);
    InterfacePtr<IDocument> document(static_cast<IDocument*>(fDB->Instantiate(fRoot, kDocumentIID)));
    ASSERT_TRUE(document);
    // No workspace is made by hand: the new document answers its own. The UID is kept rather than
    // a pointer, so the helpers below can fetch the interfaces anew.
    fWorkspace = document->GetDocWorkSpace().GetUID();
    ASSERT_NE(fWorkspace, kInvalidUID);
  }
  void TearDown() override {
    // The command manager outlives the test. Taking the session database away here also covers a
    // test that a failed ASSERT left before its own cleanup.
    vlhost::CommandManager::Get().SetSessionDataBase(nullptr);
    DBUtils::DeleteDataBase(fDB);
    UnitsTest::TearDown();
  }

  // Each call instantiates from the UID, so a test can fetch the settings again after an undo or
  // redo rather than rely on the earlier pointer.
  InterfacePtr<IUnitOfMeasureSettings> DocumentSettings() const {
    return InterfacePtr<IUnitOfMeasureSettings>(
        static_cast<IUnitOfMeasureSettings*>(fDB->Instantiate(fWorkspace, kUnitOfMeasureSettingsIID)));
  }
  // Notices about the settings come from the workspace, which carries the settings, and not from
  // the document itself.
  InterfacePtr<ISubject> DocumentSubject() const {
    return InterfacePtr<ISubject>(static_cast<ISubject*>(fDB->Instantiate(fWorkspace, kSubjectIID)));
  }
  static InterfacePtr<ISubject> SessionSubject() {
    InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
    return InterfacePtr<ISubject>(workspace, UseDefaultIID());
  }

  // The defaults mark all ten fields as unchanged, so a test names just those it wants changed:
  // setting x alone leaves nine settings as they are.
  struct Fields {
    ClassID x = kInvalidClass, y = kInvalidClass, text = kInvalidClass, textSize = kInvalidClass,
            print = kInvalidClass, line = kInvalidClass;
    RvReal xValue = kKeep, yValue = kKeep, increment = kKeep, pointsPerInch = kKeep;
  };
  static InterfacePtr<ICommand> MakeCommand(const UIDRef& target, const Fields& f) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetMeasureUnitsCmdBoss));
    InterfacePtr<IMeasureUnitsCmdData> data(cmd, UseDefaultIID());
    EXPECT_TRUE(data);
    // ASSERT_TRUE needs a function that returns void, so missing data is reported by EXPECT_TRUE
    // and guarded against here. The command is returned either way.
    if (data)
      data->Set(target, f.x, f.y, f.text, f.textSize, f.print, f.line, f.xValue, f.yValue, f.increment,
                f.pointsPerInch);
    return cmd;
  }
  // The target is the document, and the command finds the workspace from it. The workspace's own
  // UID as target changes nothing.
  UIDRef Document() const { return UIDRef(fDB, fRoot); }
  // The invalid UID is what selects the session; a null database with a valid UID selects nothing.
  static UIDRef Session() { return UIDRef(nullptr, kInvalidUID); }

  // Made in SetUp and deleted in TearDown; the fixture holds it as a raw pointer.
  IDataBase* fDB = nullptr;
  UID fRoot = kInvalidUID;
  UID fWorkspace = kInvalidUID;
};

TEST_F(SetMeasureUnitsCmdTest, ChangesTheDocumentsSettingsWithUndoAndRedo) {
  SettingsObserver observer;
  InterfacePtr<ISubject> subject = DocumentSubject();
  // Attached before the command runs and kept until after the redo, so one observer sees all three
  // notices in turn.
  subject->AttachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);

  Fields f;
  f.x = kCentimetersUnitBoss;
  f.text = kPixelsUnitBoss;
  f.pointsPerInch = 72.27;
  InterfacePtr<ICommand> cmd = MakeCommand(Document(), f);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  InterfacePtr<IUnitOfMeasureSettings> settings = DocumentSettings();
  EXPECT_EQ(settings->GetXUnit(), kCentimetersUnitBoss);
  EXPECT_EQ(settings->GetTextUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.27);
  // The Y unit and the X value were marked and keep their defaults. The session's settings are a
  // separate set and must not follow the document's.
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetXValue(), 12.0);
  EXPECT_EQ(SessionSettings()->GetXUnit(), kPicasUnitBoss);
  EXPECT_EQ(SessionSettings()->GetPointsPerInch(), 72.0);

  vlhost::CommandManager& manager = vlhost::CommandManager::Get();
  ASSERT_EQ(manager.CountUndoSteps(fDB), 1);
  EXPECT_EQ(manager.GetUndoStep(fDB).name.GetUTF8String(), "Set Measure Units");
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].change, kSetMeasureUnitsCmdBoss);
  EXPECT_EQ(observer.seen[0].protocol, kUnitOfMeasureSettingsIID);
  // The command passes its ICommand pointer as the origin of the change. The comparison casts from
  // that same interface, since another interface on the same boss may have another address.
  EXPECT_EQ(observer.seen[0].changedBy, static_cast<void*>(cmd.get()));

  ASSERT_EQ(manager.Undo(fDB), kSuccess);
  settings = DocumentSettings();
  EXPECT_EQ(settings->GetXUnit(), kPicasUnitBoss);
  // The position is not part of the stored form, so undo must resolve it again from the restored
  // unit. Without that it would still name centimeters here.
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kPicasUnitBoss));
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.0);

  ASSERT_EQ(manager.Redo(fDB), kSuccess);
  settings = DocumentSettings();
  EXPECT_EQ(settings->GetXUnit(), kCentimetersUnitBoss);
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kCentimetersUnitBoss));
  EXPECT_EQ(settings->GetTextUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.27);
  EXPECT_EQ(observer.seen.size(), 3u);  // again after the undo and after the redo
  subject->DetachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
}

// Marked fields are left alone and their setters are not called; the workspace is told
// all the same.
TEST_F(SetMeasureUnitsCmdTest, MarkedFieldsStayAsTheyAre) {
  struct Case {
    const char* name;
    Fields fields;
    // The PreDirty calls expected, one for each setter that takes its value; 0 means the settings
    // were not touched.
    std::size_t preDirty;
    RvReal xValue;
    RvReal pointsPerInch;
  };
  Fields nothing;
  Fields almostMarked;
  // This is 1e-9 away from the marker and counts as the marker, while -1.0001 below is 1e-4 away
  // and is stored as a real X value.
  almostMarked.xValue = -1.000000001;
  Fields justBeyond;
  justBeyond.xValue = -1.0001;
  Fields onlyPointsPerInch;
  onlyPointsPerInch.pointsPerInch = 96.0;
  // Neither field is marked, but the settings take no zero points per inch and no picas for text.
  // The command still succeeds, so its result does not tell that a value was refused.
  Fields refused;
  refused.pointsPerInch = 0.0;
  refused.text = kPicasUnitBoss;
  const Case cases[] = {
      {"every field marked", nothing, 0, 12.0, 72.0},
      {"within the tolerance of the marker", almostMarked, 0, 12.0, 72.0},
      {"beyond it", justBeyond, 1, -1.0001, 72.0},
      {"only the points per inch", onlyPointsPerInch, 1, 12.0, 96.0},
      {"values the settings refuse", refused, 0, 12.0, 72.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasureSettings> settings = DocumentSettings();
    // The cases share one document, so values left by the case before are put back: "beyond it"
    // leaves an X value of -1.0001 where the next case expects 12.0. This comes before the
    // recording starts, so the resets are not counted.
    settings->SetXValue(12.0);
    settings->SetPointsPerInch(72.0);
    SettingsObserver observer;
    InterfacePtr<ISubject> subject = DocumentSubject();
    subject->AttachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
    vlhost::RecordPreDirtyCalls(true);
    ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(Document(), c.fields).get()), kSuccess);
    EXPECT_EQ(vlhost::TakePreDirtyCalls().size(), c.preDirty);
    vlhost::RecordPreDirtyCalls(false);
    EXPECT_EQ(settings->GetXValue(), c.xValue);
    EXPECT_EQ(settings->GetPointsPerInch(), c.pointsPerInch);
    EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
    EXPECT_EQ(observer.seen.size(), 1u);
    subject->DetachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
  }
}

// A target without a UID is the session workspace, and the command's target is the
// session (its steps go to the session's database; the session workspace lives in
// memory, so its changes make no undo step there).
TEST_F(SetMeasureUnitsCmdTest, AnInvalidUIDTargetsTheSessionWorkspace) {
  IDataBase* sessionDB = DBUtils::CreateDataBase(2, kFalse);
  ASSERT_EQ(sessionDB->CreateNew(0), kSuccess);
  // The manager must know the session's database before the command is processed, as the command's
  // target has to come out as this one.
  vlhost::CommandManager::Get().SetSessionDataBase(sessionDB);
  SettingsObserver observer;
  InterfacePtr<ISubject> subject = SessionSubject();
  subject->AttachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);

  Fields f;
  f.print = kCentimetersUnitBoss;
  f.increment = 0.5;
  InterfacePtr<ICommand> cmd = MakeCommand(Session(), f);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(cmd->GetTargetDataBase(), sessionDB);
  EXPECT_EQ(SessionSettings()->GetPrintUnit(), kCentimetersUnitBoss);
  EXPECT_EQ(SessionSettings()->GetIncrement(), 0.5);
  EXPECT_EQ(DocumentSettings()->GetPrintUnit(), kMillimetersUnitBoss);
  EXPECT_EQ(observer.seen.size(), 1u);
  // The change to the session must leave no step in the document's undo history.
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(fDB), 0);
  // A document target is the document's database.
  InterfacePtr<ICommand> toDocument = MakeCommand(Document(), f);
  ASSERT_EQ(CmdUtils::ProcessCommand(toDocument.get()), kSuccess);
  EXPECT_EQ(toDocument->GetTargetDataBase(), fDB);
  subject->DetachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
  // The manager lets go of the database before it is deleted; the other way round it would be left
  // with a pointer to a deleted object.
  vlhost::CommandManager::Get().SetSessionDataBase(nullptr);
  DBUtils::DeleteDataBase(sessionDB);
}

// Data that was never set holds the built-in defaults, and they are applied.
TEST_F(SetMeasureUnitsCmdTest, DataNeverSetAppliesTheDefaults) {
  InterfacePtr<IUnitOfMeasureSettings> settings = SessionSettings();
  // All ten values differ from their defaults, so a field that the command left alone would show
  // below.
  settings->SetAllUnits(kInchesUnitBoss, kInchesUnitBoss, kPixelsUnitBoss, kPixelsUnitBoss, kAgatesUnitBoss,
                        kPixelsUnitBoss, 1.0, 2.0, 3.0, 96.0);
  // No Set call follows. Untouched data therefore differs from Fields: it holds real defaults
  // instead of markers, and its target is the session workspace.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetMeasureUnitsCmdBoss));
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(settings->GetXUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetTextSizeUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kMillimetersUnitBoss);
  EXPECT_EQ(settings->GetLineUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetXValue(), 12.0);
  EXPECT_EQ(settings->GetYValue(), 12.0);
  EXPECT_EQ(settings->GetIncrement(), 1.0);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.0);
}

// A target that names no document with settings changes nothing at all; the session's
// settings are not a document's stand-in.
TEST_F(SetMeasureUnitsCmdTest, ATargetWithoutSettingsChangesNothing) {
  // A valid UID of an object that exists but is no document, unlike 9999 below, where there is
  // nothing to instantiate.
  const UID other = fDB->NewUID(kPicasUnitBoss);
  const UIDRef targets[] = {
      UIDRef(fDB, fWorkspace),   // a workspace, not a document
      UIDRef(fDB, other),        // no document either
      UIDRef(fDB, UID(9999)),    // nothing there
      UIDRef(nullptr, fRoot),    // no database
  };
  Fields f;
  f.x = kCentimetersUnitBoss;
  f.pointsPerInch = 96.0;
  for (const UIDRef& target : targets) {
    SCOPED_TRACE(target.GetUID().Get());
    vlhost::RecordPreDirtyCalls(true);
    // Such a target is no error: the command reports success, so a caller cannot tell from the
    // result that nothing was changed.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(target, f).get()), kSuccess);
    EXPECT_TRUE(vlhost::TakePreDirtyCalls().empty());
    vlhost::RecordPreDirtyCalls(false);
    EXPECT_EQ(SessionSettings()->GetXUnit(), kPicasUnitBoss);
    EXPECT_EQ(SessionSettings()->GetPointsPerInch(), 72.0);
    EXPECT_EQ(DocumentSettings()->GetXUnit(), kPicasUnitBoss);
  }
}

// A command boss without the data does nothing in any of its steps.
TEST_F(SetMeasureUnitsCmdTest, WithoutDataNothingHappens) {
  std::vector<std::string> errors;
  // The class is defined at run time for this test alone. If loading fails, the message takes the
  // first entry of errors, so a failed load has to leave at least one.
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions("boss 0xf96f0 kBareSetMeasureUnitsCmdBoss {\n"
                                                      "  0x1001 -> 0x120a\n}\n",
                                                      PluginID(0xf7f62), "bare.bosses", errors))
      << errors.front();
  SettingsObserver observer;
  InterfacePtr<ISubject> subject = SessionSubject();
  subject->AttachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
  // Inches are not the default, so a command that applied the built-in defaults to the session
  // would turn this back to picas and be noticed.
  SessionSettings()->SetXUnit(kInchesUnitBoss);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0xf96f0)));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(SessionSettings()->GetXUnit(), kInchesUnitBoss);
  EXPECT_TRUE(observer.seen.empty());
  // The target comes from the data, so without it the command has no target database, not even the
  // session's.
  EXPECT_EQ(cmd->GetTargetDataBase(), nullptr);
  subject->DetachObserver(&observer, kUnitOfMeasureSettingsIID, kObserverIID);
}

}  // namespace
