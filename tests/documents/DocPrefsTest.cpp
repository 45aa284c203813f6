// Mini-save and protection preferences through a running host: their defaults and stored
// forms, the commands that set them with undo and redo, documents saved to real files,
// and damaged stored data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/DocPrefsIDs.h"
#include "documents/IDocMiniSavePrefs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "documents/IDocProtectionPrefs.h"
#include "documents/IDocProtectionPrefsCmdData.h"
#include "documents/IDocSavePrefs.h"
#include "vellora/CObserver.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/CmdUtils.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Services.h"

namespace {

using namespace doctest;
using storedtest::Bytes;
using storedtest::StoredBytes;

// Preferences are tested in two places, on the session's workspace as application defaults and on
// a document's workspace, and are changed by direct setters, commands and stored bytes. The
// fixture helpers fetch a preference or run one command and hand back its result. A document's
// mini-save interval exists twice, in the preference and in its database, so those tests compare
// both after a set, an undo, a redo or a reopen. Many expected values rest on the starting state
// of 60000 for the interval and 2 for the protection level.
constexpr ImplementationID kDocMiniSavePrefsImpl{0xe11};
constexpr ImplementationID kDocProtectionPrefsImpl{0xe10};
constexpr ClassID kLooseProtectionPrefsBoss{0xf9abf};

// Hears the changes of one protocol on one subject while it lives.
class ChangeObserver : public CObserver {
 public:
  // The observer stands alone without a boss, hence the nullptr for the base class. If the object
  // has no ISubject, nothing is attached and the lists stay empty.
  ChangeObserver(IRvUnknown* on, RvIID protocol) : CObserver(nullptr), fSubject(on, UseDefaultIID()), fProtocol(protocol) {
    if (fSubject) fSubject->AttachObserver(this, fProtocol, kObserverIID);
  }
  // Detaches with the same protocol and ID it attached with, so the subject does not go on
  // notifying an object that is gone.
  ~ChangeObserver() override {
    if (fSubject) fSubject->DetachObserver(this, fProtocol, kObserverIID);
  }
  // Both lists grow together, so entry i of each belongs to the same notification. The changedBy
  // pointer is kept only to be compared, not to be used.
  void Update(const ClassID& change, ISubject*, const RvIID&, void* changedBy) override {
    changes.push_back(change);
    changers.push_back(changedBy);
  }
  std::vector<ClassID> changes;
  std::vector<void*> changers;

 private:
  InterfacePtr<ISubject> fSubject;
  RvIID fProtocol;
};

class DocPrefsTest : public DocumentFixture {
 protected:
  // Undoes the host-wide settings that single tests change, the feature set and the recording of
  // pre-dirty calls. Doing it here covers a test that an ASSERT ends early.
  void TearDown() override {
    vlhost::ResetProductAndLocale();
    vlhost::RecordPreDirtyCalls(false);
    DocumentFixture::TearDown();
  }

  static InterfacePtr<IDocMiniSavePrefs> SessionMiniSave() {
    return InterfacePtr<IDocMiniSavePrefs>(QuerySessionPreferences<IDocMiniSavePrefs>());
  }
  static InterfacePtr<IDocProtectionPrefs> SessionProtection() {
    return InterfacePtr<IDocProtectionPrefs>(QuerySessionPreferences<IDocProtectionPrefs>());
  }
  // A document's preference sits on its workspace object, not on the document itself, so it is
  // reached through the workspace's database and UID.
  static InterfacePtr<IDocMiniSavePrefs> MiniSaveOf(IDocument* doc) {
    const UIDRef workspace = doc->GetDocWorkSpace();
    return InterfacePtr<IDocMiniSavePrefs>(
        static_cast<IDocMiniSavePrefs*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kDocMiniSavePrefsIID)));
  }

  // Runs the set-mini-save command; nil target for the application defaults.
  static ErrorCode SetMiniSave(IDocument* target, int32 interval) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocMiniSavePrefsCmdBoss));
    InterfacePtr<IDocMiniSavePrefsCmdData> data(cmd, UseDefaultIID());
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and the next line leaves before a null pointer is used.
    EXPECT_TRUE(cmd && data);
    if (!cmd || !data) return kFailure;
    data->SetTarget(target);
    data->SetInterval(interval);
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    // The result is already saved. Clearing the global error keeps a refused value in one case
    // from affecting the next command.
    ErrorUtils::RvClearGlobalError();
    return result;
  }
  // There is no target to set, unlike in SetMiniSave; the tests look for the effect in the
  // session's preferences.
  static ErrorCode SetProtection(int32 level) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocProtectionPrefsCmdBoss));
    InterfacePtr<IDocProtectionPrefsCmdData> data(cmd, UseDefaultIID());
    EXPECT_TRUE(cmd && data);
    if (!cmd || !data) return kFailure;
    data->SetLevel(level);
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    ErrorUtils::RvClearGlobalError();
    return result;
  }
};

TEST_F(DocPrefsTest, ANewMiniSavePreferenceHoldsItsDefaultAndStoresOneInt32) {
  InterfacePtr<IDocMiniSavePrefs> prefs = SessionMiniSave();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->GetInterval(), 60000);
  // The stored form is exactly one Int32, so an added field or a changed width fails here.
  EXPECT_EQ(storedtest::WriteStored(prefs.get(), kDocMiniSavePrefsImpl), StoredBytes().Int32(60000).Take());

  InterfacePtr<IDocMiniSavePrefs> own = MiniSaveOf(NewDocument());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->GetInterval(), 60000);
}

TEST_F(DocPrefsTest, TheMiniSaveCommandTakesOnlyIntervalsWithinItsLimits) {
  struct Case {
    const char* name;
    int32 interval;
    ErrorCode result;
  };
  // The limits are inclusive, 0 to 300000, and the cases test both ends and the values just
  // outside them.
  const Case cases[] = {
      {"upper limit", 300000, kSuccess}, {"lower limit", 0, kSuccess},     {"one past", 300001, kFailure},
      {"negative", -1, kFailure},        {"most negative", INT32_MIN, kFailure},
  };
  InterfacePtr<IDocMiniSavePrefs> prefs = SessionMiniSave();
  ASSERT_TRUE(prefs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 12345, which no case asks for, so a refused command is seen to leave
    // the value alone: 300001 fails and the interval is still 12345.
    prefs->SetInterval(12345);
    EXPECT_EQ(SetMiniSave(nullptr, c.interval), c.result);
    EXPECT_EQ(prefs->GetInterval(), c.result == kSuccess ? c.interval : 12345);
  }
}

TEST_F(DocPrefsTest, TheMiniSaveCommandOnADocumentChangesItsDatabaseWithUndoAndRedo) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  InterfacePtr<IDocMiniSavePrefs> own = MiniSaveOf(doc);
  ASSERT_TRUE(own);

  ASSERT_EQ(SetMiniSave(doc, 120000), kSuccess);
  EXPECT_EQ(own->GetInterval(), 120000);
  EXPECT_EQ(db->GetMiniSaveInterval(), 120000);
  EXPECT_EQ(SessionMiniSave()->GetInterval(), 60000) << "the application defaults stay";

  auto& manager = vlhost::CommandManager::Get();
  // Makes sure a step exists before GetUndoStep is asked for it below.
  ASSERT_GE(manager.CountUndoSteps(db), 1);
  EXPECT_EQ(manager.GetUndoStep(db).name.GetUTF8String(), "Set Mini Save Interval");
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(own->GetInterval(), 60000);
  EXPECT_EQ(db->GetMiniSaveInterval(), 60000) << "undo reaches the database too";
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(own->GetInterval(), 120000);
  EXPECT_EQ(db->GetMiniSaveInterval(), 120000);
}

TEST_F(DocPrefsTest, SettingAnIntervalKeepsTheDatabasesAnswerAndSkipsAnUnchangedOne) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  InterfacePtr<IDocMiniSavePrefs> own = MiniSaveOf(doc);
  ASSERT_TRUE(own);

  own->SetInterval(-5);  // the database turns a negative interval into 0
  EXPECT_EQ(db->GetMiniSaveInterval(), 0);
  // The preference takes back what the database accepted, so it reads 0 and not the -5 it was
  // given.
  EXPECT_EQ(own->GetInterval(), 0);

  // Changing the database directly makes the two differ: it holds 777 while the preference still
  // holds 0. Setting 0 again must therefore do nothing; if it were passed on, the database would
  // fall back to 0.
  db->SetMiniSaveInterval(777);
  // Recording starts only now, so the calls caused by the first SetInterval are not counted.
  vlhost::RecordPreDirtyCalls(true);
  own->SetInterval(0);
  EXPECT_TRUE(vlhost::TakePreDirtyCalls().empty());
  EXPECT_EQ(db->GetMiniSaveInterval(), 777) << "an unchanged interval is not handed on";
}

TEST_F(DocPrefsTest, ADocumentsIntervalIsStoredInItsFileAndReachesTheReopenedDatabase) {
  IDocument* doc = NewDocument();
  ASSERT_EQ(SetMiniSave(doc, 250000), kSuccess);
  const fs::path path = folder / "minisave.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  // Closed before the file is opened again, so that the interval is read from the file and not
  // from the open document.
  List()->CloseDoc(doc);

  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  InterfacePtr<IDocMiniSavePrefs> read = MiniSaveOf(reopened);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetInterval(), 250000);
  // Reading the preference must also hand the interval to the new database, which would otherwise
  // not show the document's 250000.
  EXPECT_EQ(GetDataBase(reopened)->GetMiniSaveInterval(), 250000);
}

TEST_F(DocPrefsTest, DamagedStoredFormsLeaveTheValuesAsTheyWere) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool error;
  };
  // Two kinds of damage are told apart. Data shorter than one Int32 is reported as a stream error,
  // while a complete number outside the range is read without error and ignored. Both 300001 and
  // -1 lie outside the ranges of both preferences, so one table serves the two.
  const std::vector<Case> cases = {
      {"empty", {}, true},
      {"truncated", {0x10, 0x27}, true},
      {"interval out of range", StoredBytes().Int32(300001).Take(), false},
      {"negative", StoredBytes().Int32(-1).Take(), false},
  };
  InterfacePtr<IDocMiniSavePrefs> miniSave = SessionMiniSave();
  InterfacePtr<IDocProtectionPrefs> protection = SessionProtection();
  ASSERT_TRUE(miniSave && protection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storedtest::ReadStored(miniSave.get(), kDocMiniSavePrefsImpl, c.bytes) != 0, c.error);
    EXPECT_EQ(miniSave->GetInterval(), 60000);
    EXPECT_EQ(storedtest::ReadStored(protection.get(), kDocProtectionPrefsImpl, c.bytes) != 0, c.error);
    EXPECT_EQ(protection->GetLevel(), 2);
  }
  // A valid value read last shows that the level can still change through this path, and that 0 is
  // accepted as a level.
  EXPECT_EQ(storedtest::ReadStored(protection.get(), kDocProtectionPrefsImpl, StoredBytes().Int32(0).Take()), 0);
  EXPECT_EQ(protection->GetLevel(), 0);
}

TEST_F(DocPrefsTest, TheInitialProtectionLevelFollowsTheProductOfTheLocale) {
  // A class carrying only the protection preference lets the test make a new object for every
  // case. The text repeats the numbers of kLooseProtectionPrefsBoss and kDocProtectionPrefsImpl,
  // so they have to stay equal.
  storedtest::DefineClasses(fHost.GetHost(), "boss 0xf9abf kLooseProtectionPrefsBoss { 0xe08 -> 0xe10 }",
                            "protection.bosses");
  struct Case {
    uint16 featureSet;
    int32 level;
  };
  // In these cases the low byte makes no difference: 0x0400 and 0x0403 both give 1, 0x0100 and
  // 0x0101 both give 2.
  const Case cases[] = {{0xff00, 1}, {0x0400, 1}, {0x0403, 1}, {0x0100, 2}, {0x0101, 2}, {0x0200, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.featureSet);
    // Set before the object is made, since the starting level of a new object is what is being
    // tested.
    vlhost::SetFeatureSet(c.featureSet);
    InterfacePtr<IDocProtectionPrefs> prefs(CreateObject<IDocProtectionPrefs>(kLooseProtectionPrefsBoss));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetLevel(), c.level);
  }
}

TEST_F(DocPrefsTest, TheProtectionCommandSetsLevelsAndIgnoresOutOfRangeOnes) {
  InterfacePtr<IDocProtectionPrefs> prefs = SessionProtection();
  ASSERT_TRUE(prefs);
  ASSERT_EQ(prefs->GetLevel(), 2);
  // Pairs of the level asked for and the level expected afterwards. The steps build on each other:
  // 5 after 0 leaves 0, and 3 after 1 leaves 1.
  const std::vector<std::pair<int32, int32>> steps = {{0, 0}, {5, 0}, {-1, 0}, {1, 1}, {3, 1}, {2, 2}};
  for (const auto& [level, expected] : steps) {
    SCOPED_TRACE(level);
    // An out-of-range level still returns kSuccess, unlike an out-of-range interval, so only the
    // level read back shows that it was ignored.
    EXPECT_EQ(SetProtection(level), kSuccess);
    EXPECT_EQ(prefs->GetLevel(), expected);
  }
  ASSERT_EQ(storedtest::ReadStored(prefs.get(), kDocProtectionPrefsImpl, StoredBytes().Int32(1).Take()), 0);
  EXPECT_EQ(storedtest::WriteStored(prefs.get(), kDocProtectionPrefsImpl), StoredBytes().Int32(1).Take());
}

TEST_F(DocPrefsTest, EachCommandAnnouncesItsChangeOnTheWorkspaceItChanged) {
  IDocument* doc = NewDocument();
  InterfacePtr<IRvUnknown> session(GetExecutionContextSession()->QueryWorkspace());
  const UIDRef docWorkspace = doc->GetDocWorkSpace();
  InterfacePtr<IRvUnknown> own(docWorkspace.GetDataBase()->Instantiate(docWorkspace.GetUID(), kRvUnknownIID));
  ASSERT_TRUE(session && own);

  // Separate observers for the two workspaces and for each protocol make a change announced in the
  // wrong place visible.
  ChangeObserver sessionMiniSave(session.get(), kDocMiniSavePrefsIID);
  ChangeObserver ownMiniSave(own.get(), kDocMiniSavePrefsIID);
  ChangeObserver protection(session.get(), kDocProtectionPrefsIID);
  ChangeObserver savePrefs(session.get(), kDocSavePrefsIID);

  // 1000 differs from the starting 60000 in both places, so this command and the next one each
  // make a real change.
  ASSERT_EQ(SetMiniSave(doc, 1000), kSuccess);
  EXPECT_TRUE(sessionMiniSave.changes.empty());
  EXPECT_EQ(ownMiniSave.changes, std::vector<ClassID>{kDocMiniSavePrefsChange});
  ASSERT_EQ(SetMiniSave(nullptr, 1000), kSuccess);
  EXPECT_EQ(sessionMiniSave.changes, std::vector<ClassID>{kDocMiniSavePrefsChange});
  EXPECT_EQ(ownMiniSave.changes.size(), 1u);

  ASSERT_EQ(SetProtection(1), kSuccess);
  EXPECT_EQ(protection.changes, std::vector<ClassID>{kDocProtectionPrefsChange});

  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocSavePrefsCmdBoss));
  ASSERT_TRUE(cmd);
  // The command is run without any data set on it and is still expected to announce a change, with
  // itself as the changer.
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(savePrefs.changes, std::vector<ClassID>{kDocSavePrefsChange});
  EXPECT_EQ(savePrefs.changers, std::vector<void*>{cmd.get()});

  // Undo tells the document's observers again.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(GetDataBase(doc)), kSuccess);
  // The first entry came from the command and the second from its undo.
  EXPECT_EQ(ownMiniSave.changes.size(), 2u);
}

}  // namespace
