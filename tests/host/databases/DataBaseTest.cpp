// Document databases through a running host and real files: objects, saving and opening,
// copies, recovery data, damaged files, and the journal's undo and redo.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>

#include "DataBaseTestObjects.h"
#include "support/HoldingChild.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBaseAccess.h"
#include "vlhost/Boss.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/MiniSaveTimer.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/Services.h"
#include "vlhost/StoredItems.h"
#include "support/TestDataBase.h"

namespace {

using namespace dbtest;
namespace fs = std::filesystem;

using DBPtr = quiretest::DBPtr;

class DataBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestObjects(host);
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    ErrorUtils::RvClearGlobalError();
  }

  DBPtr NewDB(int32 undo = 2) {
    DBPtr db(DBUtils::CreateDataBase(undo, kTrue));
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    return db;
  }
  DBPtr OpenDB(const fs::path& path, ErrorCode expected = kSuccess) {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), expected);
    return db;
  }
  // An item with a value, a list and (on the labeled class) a label.
  UID MakeItem(IDataBase* db, int32 value, ClassID cls = kItemBoss) {
    UID uid = db->NewUID(cls);
    Get<IValue>(db, uid)->Set(value);
    Get<IList>(db, uid)->Append(value * 10);
    if (cls == kLabeledItemBoss) Get<ILabel>(db, uid)->Set("item " + std::to_string(value));
    return uid;
  }
  int32 ValueOf(IDataBase* db, UID uid) {
    InterfacePtr<IValue> v = Get<IValue>(db, uid);
    return v ? v->Get() : -999;
  }
  std::vector<fs::path> Leftovers() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().string().find(".tmp-") != std::string::npos || e.path().string().ends_with("-journal"))
        found.push_back(e.path());
    return found;
  }
  fs::path RecoveryFolder() const { return host.GetProfileFolder() / "Recovery"; }
  std::vector<fs::path> RecoveryFiles() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(RecoveryFolder(), ec))
      if (e.path().extension() == ".vlrecovery") found.push_back(e.path());
    return found;
  }
  // A saved file with three labeled items valued 1, 2, 3.
  fs::path SavedFile(std::vector<UID>* uids = nullptr) {
    DBPtr db = NewDB();
    std::vector<UID> made;
    for (int32 v : {1, 2, 3}) made.push_back(MakeItem(db.get(), v, kLabeledItemBoss));
    const fs::path path = folder / "three.vldoc";
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    if (uids) *uids = made;
    return path;
  }

  vlhost::Host host;
  fs::path folder;
};

// --- objects --------------------------------------------------------------------------

TEST_F(DataBaseTest, UIDsLiveFromNewUIDToDeleteUIDAndAreNeverReused) {
  DBPtr db = NewDB();
  EXPECT_EQ(db->GetRootUID(), kInvalidUID);
  EXPECT_EQ(db->NewUID(ClassID(0xf84fe)), kInvalidUID);  // not defined
  const UID a = db->NewUID(kItemBoss);
  const UID b = db->NewUID(kLabeledItemBoss);
  const UID c = db->NewUID(kItemBoss);
  EXPECT_EQ(db->GetRootUID(), a);
  EXPECT_EQ(db->GetClass(b), kLabeledItemBoss);
  EXPECT_EQ(db->GetClassOfUID(b), kLabeledItemBoss);
  EXPECT_TRUE(db->IsValidUID(c));
  EXPECT_TRUE(db->IsModified());

  EXPECT_EQ(db->DeleteUID(b), kSuccess);
  EXPECT_NE(db->DeleteUID(b), kSuccess);
  EXPECT_FALSE(db->IsValidUID(b));
  EXPECT_EQ(db->GetClass(b), kInvalidClass);
  EXPECT_EQ(db->Instantiate(b, kValueIID), nullptr);

  std::vector<UID> walked;
  for (UID u = db->GetFirstUID(); u != kInvalidUID; u = db->GetNextUID(u)) walked.push_back(u);
  EXPECT_EQ(walked, (std::vector<UID>{a, c}));
  EXPECT_EQ(db->GetUIDBound(), c.Get());

  const UID d = db->NewUID(kItemBoss);
  EXPECT_GT(d.Get(), c.Get());
  // A deleted UID comes back only when asked for, with the class given.
  EXPECT_EQ(db->NewUID(kLabeledItemBoss, a), kInvalidUID);  // alive
  EXPECT_EQ(db->NewUID(kLabeledItemBoss, b), b);
  EXPECT_EQ(db->GetClass(b), kLabeledItemBoss);
  EXPECT_EQ(db->GetByteOrder(), GetPlatformSwap());
}

TEST_F(DataBaseTest, InstantiateAnswersTheObjectsInterfacesAndItsBossKnowsItsPlace) {
  DBPtr db = NewDB();
  const UID uid = db->NewUID(kItemBoss);
  InterfacePtr<IValue> value = Get<IValue>(db.get(), uid);
  ASSERT_TRUE(value);
  EXPECT_EQ(db->Instantiate(uid, kLabelIID), nullptr);  // not on this class
  EXPECT_EQ(GetDataBase(value.get()), db.get());
  EXPECT_EQ(GetUID(value.get()), uid);
  EXPECT_EQ(GetUIDRef(value.get()), UIDRef(db.get(), uid));
  // The same object while it is held.
  InterfacePtr<IValue> again = Get<IValue>(db.get(), uid);
  EXPECT_EQ(value.get(), again.get());

  InterfacePtr<IValue> loose(CreateObject<IValue>(kItemBoss));
  ASSERT_TRUE(loose);
  EXPECT_EQ(GetDataBase(loose.get()), nullptr);
  EXPECT_EQ(GetUID(loose.get()), kInvalidUID);
  EXPECT_EQ(GetUIDRef(loose.get()), UIDRef::gNull);
}

TEST_F(DataBaseTest, PreDirtyMarksTheCallersImplementationAndIsRecorded) {
  DBPtr db = NewDB();
  const UID uid = db->NewUID(kItemBoss);
  ASSERT_EQ(db->SaveAs(VlFile(folder / "a.vldoc"), kFalse), kSuccess);
  EXPECT_FALSE(db->IsDirty(uid, kValueImpl));
  EXPECT_FALSE(db->IsModified());
  vlhost::RecordPreDirtyCalls(true);
  Get<IValue>(db.get(), uid)->Set(5);  // PreDirty() with no ID: the value's own
  EXPECT_TRUE(db->IsDirty(uid, kValueImpl));
  EXPECT_FALSE(db->IsDirty(uid, kListImpl));
  EXPECT_TRUE(db->IsModified());
  InterfacePtr<IValue> loose(CreateObject<IValue>(kItemBoss));
  loose->Set(1);
  std::vector<vlhost::PreDirtyCall> calls = vlhost::TakePreDirtyCalls();
  vlhost::RecordPreDirtyCalls(false);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].uid, uid);
  EXPECT_EQ(calls[0].impl, kValueImpl);
  EXPECT_TRUE(calls[0].inDataBase);
  EXPECT_EQ(calls[1].impl, kValueImpl);
  EXPECT_FALSE(calls[1].inDataBase);
  // Saving clears the marks.
  EXPECT_EQ(SaveInPlace(&*db), kSuccess);
  EXPECT_FALSE(db->IsDirty(uid, kValueImpl));
  EXPECT_FALSE(db->IsModified());
}

// --- saving and opening ---------------------------------------------------------------

TEST_F(DataBaseTest, SavedObjectsAreReadBackLazilyAfterOpening) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  {
    DBPtr db = OpenDB(path);
    Get<IValue>(db.get(), uids[1])->Set(20);
    Get<ILabel>(db.get(), uids[1])->Set("changed");
    ASSERT_EQ(db->DeleteUID(uids[2]), kSuccess);
    const UID added = MakeItem(db.get(), 4);
    uids.push_back(added);
    const DBFileTypeInfo type{0x54455354, 0x564c4c41};
    db->SetFileTypeInfo(&type);
    ASSERT_EQ(SaveInPlace(&*db), kSuccess);
    EXPECT_FALSE(db->IsModified());
    EXPECT_TRUE(Leftovers().empty());
  }
  gReads = 0;
  DBPtr db = OpenDB(path);
  ASSERT_NE(db->GetSysFile(), nullptr);
  EXPECT_EQ(db->GetSysFile()->GetPath(), path);
  EXPECT_EQ(db->GetOpenMode(), IDataBase::kOpenOriginal);
  EXPECT_FALSE(db->IsReadOnly());
  EXPECT_EQ(gReads, 0);  // nothing read before it is asked for
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 1);
  EXPECT_EQ(gReads, 1);
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 20);
  EXPECT_EQ(Get<ILabel>(db.get(), uids[1])->Get(), "changed");
  EXPECT_EQ(Get<IList>(db.get(), uids[1])->Items(), std::vector<int32>{20});
  EXPECT_FALSE(db->IsValidUID(uids[2]));
  EXPECT_EQ(ValueOf(db.get(), uids[3]), 4);
  EXPECT_EQ(db->GetClass(uids[3]), kItemBoss);
  EXPECT_EQ(db->GetFileTypeInfo(), (DBFileTypeInfo{0x54455354, 0x564c4c41}));
  EXPECT_EQ(db->GetRootUID(), uids[0]);
  EXPECT_EQ(db->GetUIDBound(), uids[3].Get());
  int32 major = -1, minor = -1;
  db->GetVersion(major, minor);
  EXPECT_GE(major, 0);
  EXPECT_FALSE(db->IsModified());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The row blocks of a database that is gone are kept for the next one, except where
// AddressSanitizer must see every use of a block given back.
TEST_F(DataBaseTest, RowBlocksGoBackToTheAllocatorUnderAddressSanitizer) {
  const fs::path path = SavedFile();
  { DBPtr db = OpenDB(path); }
  if (kUnderAddressSanitizer)
    EXPECT_EQ(vlhost::KeptSpareBytes(), 0u);
  else
    EXPECT_GT(vlhost::KeptSpareBytes(), 0u);
}

TEST_F(DataBaseTest, AnObjectReleasedWithUnsavedChangesKeepsThem) {
  DBPtr db = NewDB();
  const UID uid = db->NewUID(kItemBoss);
  ASSERT_EQ(db->SaveAs(VlFile(folder / "keep.vldoc"), kFalse), kSuccess);
  Get<IValue>(db.get(), uid)->Set(77);  // released at once
  EXPECT_EQ(ValueOf(db.get(), uid), 77);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  DBPtr reopened = OpenDB(folder / "keep.vldoc");
  EXPECT_EQ(ValueOf(reopened.get(), uid), 77);
}

TEST_F(DataBaseTest, SaveAsSwitchesToTheNewFileAndSaveACopyKeepsTheOld) {
  std::vector<UID> uids;
  const fs::path original = SavedFile(&uids);
  DBPtr db = OpenDB(original);
  Get<IValue>(db.get(), uids[0])->Set(100);

  const fs::path copy = folder / "copy.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(copy), kTrue), kSuccess);
  EXPECT_EQ(db->GetSysFile()->GetPath(), original);
  EXPECT_TRUE(db->IsModified());
  EXPECT_TRUE(Leftovers().empty());

  const fs::path moved = folder / "moved.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(moved), kFalse), kSuccess);
  EXPECT_EQ(db->GetSysFile()->GetPath(), moved);
  EXPECT_FALSE(db->IsModified());
  EXPECT_TRUE(Leftovers().empty());

  for (const fs::path& p : {copy, moved}) {
    DBPtr other = OpenDB(p);
    EXPECT_EQ(ValueOf(other.get(), uids[0]), 100) << p;
    EXPECT_EQ(Get<ILabel>(other.get(), uids[2])->Get(), "item 3") << p;
  }
  DBPtr old = OpenDB(original);
  EXPECT_EQ(ValueOf(old.get(), uids[0]), 1);

  // Over an existing file, in place.
  Get<IValue>(db.get(), uids[0])->Set(101);
  ASSERT_EQ(db->SaveAs(VlFile(moved), kFalse), kSuccess);
  DBPtr again = OpenDB(moved);
  EXPECT_EQ(ValueOf(again.get(), uids[0]), 101);
}

TEST_F(DataBaseTest, OpenAsACopyLeavesTheFileAsSource) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kFullUI, IDataBase::kOpenCopy), kSuccess);
  EXPECT_EQ(db->GetOpenMode(), IDataBase::kOpenCopy);
  EXPECT_EQ(db->GetSysFile(), nullptr);
  ASSERT_NE(db->GetSourceFile(), nullptr);
  EXPECT_EQ(db->GetSourceFile()->GetPath(), path);
  EXPECT_TRUE(db->IsReadOnly());
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 2);
  EXPECT_EQ(SaveInPlace(&*db), kDBNoFileError);
  EXPECT_EQ(db->GetErrorRecord()->fState, DBErrorRecord::kFailed);
  EXPECT_EQ(db->GetErrorRecord()->fError, kDBNoFileError);
}

bool gCancelSave = false;
int32 gProgressCalls = 0;
bool16 CountingProgress(int32 done, int32 total) {
  ++gProgressCalls;
  EXPECT_LE(done, total);
  return gCancelSave ? kTrue : kFalse;
}

TEST_F(DataBaseTest, ProgressIsReportedWhileSavingAndCancellingLeavesTheFile) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr db = OpenDB(path);
  EXPECT_EQ(db->SetProgressCallback(&CountingProgress), nullptr);
  for (UID u : uids) Get<IValue>(db.get(), u)->Set(50);
  gCancelSave = true;
  EXPECT_EQ(SaveInPlace(&*db), kCancel);
  EXPECT_EQ(db->GetErrorRecord()->fState, DBErrorRecord::kCancelled);
  EXPECT_TRUE(db->IsModified());
  {
    DBPtr other = OpenDB(path);
    EXPECT_EQ(ValueOf(other.get(), uids[0]), 1);
  }
  db->ClearErrorRecord();
  EXPECT_EQ(db->GetErrorRecord()->fState, DBErrorRecord::kNone);
  gCancelSave = false;
  gProgressCalls = 0;
  EXPECT_EQ(SaveInPlace(&*db), kSuccess);
  EXPECT_GT(gProgressCalls, 0);
  EXPECT_EQ(db->SetProgressCallback(nullptr), &CountingProgress);
  DBPtr other = OpenDB(path);
  EXPECT_EQ(ValueOf(other.get(), uids[2]), 50);
}

TEST_F(DataBaseTest, SaveIsRefusedWhileBlockedAndWithoutAFile) {
  DBPtr db = NewDB();
  db->NewUID(kItemBoss);
  EXPECT_EQ(db->GetSysFile(), nullptr);
  EXPECT_EQ(SaveInPlace(&*db), kDBNoFileError);
  ASSERT_EQ(db->SaveAs(VlFile(folder / "b.vldoc"), kFalse), kSuccess);
  db->AddSaveBlock(1);
  EXPECT_EQ(db->GetSaveBlockCount(), 1);
  EXPECT_EQ(SaveInPlace(&*db), kDBSaveBlockedError);
  db->AddSaveBlock(-1);
  EXPECT_EQ(SaveInPlace(&*db), kSuccess);
}

TEST_F(DataBaseTest, TransactionsNestAndTheOutermostEndCloses) {
  DBPtr db = NewDB();
  const UID uid = db->NewUID(kItemBoss);
  std::vector<IDataBase*> closed;
  const int32 token = vlhost::AddDataBaseCloseListener([&](IDataBase* d) { closed.push_back(d); });
  auto open = vlhost::OpenDataBases();
  EXPECT_NE(std::find(open.begin(), open.end(), db.get()), open.end());
  EXPECT_EQ(db->BeginTransaction(), kSuccess);
  EXPECT_EQ(db->BeginTransaction(), kSuccess);
  EXPECT_EQ(db->GetTransactionDepth(), 2);
  EXPECT_EQ(db->EndTransaction(), kSuccess);
  EXPECT_TRUE(db->IsValidUID(uid));
  EXPECT_TRUE(closed.empty());
  InterfacePtr<IValue> held = Get<IValue>(db.get(), uid);
  EXPECT_EQ(db->EndTransaction(), kSuccess);
  EXPECT_EQ(closed, std::vector<IDataBase*>{db.get()});
  EXPECT_FALSE(db->IsValidUID(uid));
  EXPECT_NE(db->EndTransaction(), kSuccess);  // unbalanced
  EXPECT_NE(db->BeginTransaction(), kSuccess);  // nothing open
  open = vlhost::OpenDataBases();
  EXPECT_EQ(std::find(open.begin(), open.end(), db.get()), open.end());
  // What was held outlives the database's content, as an object of no database.
  EXPECT_EQ(GetDataBase(held.get()), nullptr);
  held->Set(3);
  vlhost::RemoveDataBaseCloseListener(token);
}

TEST_F(DataBaseTest, TheAccessModeSwitchesAndReportsRecovery) {
  const fs::path path = SavedFile();
  DBPtr db = OpenDB(path);
  IDataBaseAccess* access = db->GetAccess();
  ASSERT_NE(access, nullptr);
  EXPECT_FALSE(access->GetFileAccessFlag());
  EXPECT_EQ(access->SwitchMode(IDataBaseAccess::kWriting), kSuccess);
  EXPECT_EQ(access->SwitchMode(IDataBaseAccess::kReading), kSuccess);
  if (::geteuid() != 0) {  // permissions do not bind the superuser
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(access->SwitchMode(IDataBaseAccess::kWriting), kDBCannotSwitchModeError);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(DataBaseTest, OptionsAndMiniSaveIntervalAreKept) {
  DBPtr db = NewDB();
  db->SetOptionA(7);
  db->SetOptionB(-2);
  EXPECT_EQ(db->GetOptionA(), 7);
  EXPECT_EQ(db->GetOptionB(), -2);
  db->SetMiniSaveInterval(-5);
  EXPECT_EQ(db->GetMiniSaveInterval(), 0);
  db->SetMiniSaveInterval(1500);
  EXPECT_EQ(db->GetMiniSaveInterval(), 1500);
  EXPECT_NE(db->CreateNew(0), kSuccess);  // already has content
  EXPECT_EQ(db->GetUndoSupport(), 2);
  DBPtr plain(DBUtils::CreateDataBase(1, kFalse));
  EXPECT_EQ(plain->GetUndoSupport(), 1);
}

// Whether another process sees a read lock on the file's shared-lock range, as SQLite's
// readers take it: asked from a forked child, since a process never conflicts with itself.
bool AnotherProcessSeesAReader(const fs::path& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000002;  // past the pending and reserved bytes
    lock.l_len = 510;
    const bool seen = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_RDLCK;
    ::_exit(seen ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Checking a file, or opening it a second time, while this process reads it lazily keeps
// the reader's lock: closing a plain handle on the file would drop every lock the process
// holds on it, and another process could then write under the open document.
TEST_F(DataBaseTest, CheckingAnOpenFileKeepsItsReadersLock) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr db = OpenDB(path);
  ASSERT_TRUE(AnotherProcessSeesAReader(path)) << "a lazy open reads under a held lock";
  EXPECT_TRUE(vlhost::CheckDataBaseFile(path).empty());
  EXPECT_TRUE(AnotherProcessSeesAReader(path)) << "after the check";
  {
    DBPtr second = OpenDB(path);
    EXPECT_EQ(Get<IValue>(second.get(), uids[0])->Get(), 1);
  }
  EXPECT_TRUE(AnotherProcessSeesAReader(path)) << "after a second open and close";
  EXPECT_EQ(Get<IValue>(db.get(), uids[2])->Get(), 3);
}

// --- recovery -------------------------------------------------------------------------

// Runs f in a child process that ends without closing anything, as a crash would.
template <class F>
void InChild(F f) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    f();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A writer killed while its parent has not yet reaped it (a zombie) is gone: its pid still
// answers, but it writes nothing more, so the recovery it left is expected.
TEST_F(DataBaseTest, AKilledWriterNotYetReapedLeavesAnExpectedRecovery) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    if (db->Open(VlFile(path), Q7::kSuppressUI, 1) != kSuccess) ::_exit(3);
    Get<IValue>(db, uids[0])->Set(11);
    if (db->WriteRecoveryData() != kSuccess) ::_exit(4);
    const char done = 'R';
    if (::write(ready[1], &done, 1) != 1) ::_exit(5);
    ::pause();
    ::_exit(6);
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  // Waits for the end without reaping: the child stays a zombie meanwhile.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kDBRecoveryNeededError);
    EXPECT_FALSE(db->IsRecoveryUnexpected());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
}

TEST_F(DataBaseTest, OpenAnswersRecoveryNeededAndOpenFromTakesTheUnsavedState) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  InChild([&] {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    if (db->Open(VlFile(path), Q7::kSuppressUI, 1) != kSuccess) ::_exit(3);
    Get<IValue>(db, uids[0])->Set(11);
    db->DeleteUID(uids[1]);
    Get<ILabel>(db, uids[2])->Set("recovered");
    const UID added = db->NewUID(kItemBoss);
    Get<IValue>(db, added)->Set(44);
    if (db->WriteRecoveryData() != kSuccess || db->GetStorageKind() != IDataBase::kStorageFile) ::_exit(4);
  });
  ASSERT_EQ(RecoveryFiles().size(), 1u);

  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kDBRecoveryNeededError);
  EXPECT_FALSE(db->IsRecoveryUnexpected());  // its writer is gone
  EXPECT_EQ(db->GetErrorRecord()->fError, kDBRecoveryNeededError);
  EXPECT_FALSE(db->IsValidUID(uids[0]));  // nothing opened
  db->ClearErrorRecord();
  ASSERT_EQ(db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
  EXPECT_EQ(db->GetSysFile()->GetPath(), path);
  EXPECT_TRUE(db->IsModified());
  EXPECT_TRUE(db->GetAccess()->GetFileAccessFlag());
  EXPECT_EQ(db->GetStorageKind(), IDataBase::kStorageFile);
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 11);
  EXPECT_FALSE(db->IsValidUID(uids[1]));
  EXPECT_EQ(Get<ILabel>(db.get(), uids[2])->Get(), "recovered");
  EXPECT_EQ(ValueOf(db.get(), UID(uids[2].Get() + 1)), 44);

  // Saving makes it the file's state and removes the recovery data.
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  db->GetAccess()->AfterSave(0);
  EXPECT_FALSE(db->GetAccess()->GetFileAccessFlag());
  EXPECT_TRUE(RecoveryFiles().empty());
  EXPECT_EQ(db->GetStorageKind(), IDataBase::kStorageNone);
  DBPtr reopened = OpenDB(path);
  EXPECT_EQ(ValueOf(reopened.get(), uids[0]), 11);
  EXPECT_FALSE(reopened->IsValidUID(uids[1]));
}

// With no file and no open before it, OpenFrom is content from no file: an empty database,
// ready for a root, that may name a file as its source without being that file's.
TEST_F(DataBaseTest, OpenFromNoFileGivesAnEmptyDataBaseThatMayNameItsSource) {
  const fs::path path = SavedFile(nullptr);
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
  EXPECT_EQ(db->GetRootUID(), kInvalidUID);
  EXPECT_EQ(db->GetSysFile(), nullptr);
  EXPECT_FALSE(db->IsReadOnly());
  db->SetSourceFile(VlFile(path));
  ASSERT_TRUE(db->GetSourceFile());
  EXPECT_EQ(db->GetSourceFile()->GetPath(), path);
  EXPECT_EQ(db->GetSysFile(), nullptr);
  EXPECT_NE(db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess) << "it has content now";
}

TEST_F(DataBaseTest, OpenFromWithTheFileRecoversAndALiveWritersDataIsUnexpected) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr writer = OpenDB(path);
  Get<IValue>(writer.get(), uids[0])->Set(12);
  ASSERT_EQ(writer->WriteRecoveryData(), kSuccess);

  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kDBRecoveryNeededError);
  EXPECT_TRUE(db->IsRecoveryUnexpected());  // this very process still writes it
  const VlFile file(path);
  ASSERT_EQ(db->OpenFrom(&file, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 12);
  // A copy is never asked to recover.
  DBPtr copy(DBUtils::CreateDataBase(2, kTrue));
  EXPECT_EQ(copy->Open(file, Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
}

// Recovery data older than the file's last save is none of its unsaved state, even while
// its writer still runs: opening from the file never lays it over the newer file.
TEST_F(DataBaseTest, OpenFromLeavesRecoveryDataOlderThanTheFileAlone) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr writer = OpenDB(path);
  Get<IValue>(writer.get(), uids[0])->Set(12);
  ASSERT_EQ(writer->WriteRecoveryData(), kSuccess);
  const fs::path recovery = writer->GetSecondFile().GetPath();
  const fs::path kept = folder / "kept.vlrecovery";
  fs::copy_file(recovery, kept);
  Get<IValue>(writer.get(), uids[0])->Set(20);
  ASSERT_EQ(SaveInPlace(writer.get()), kSuccess);
  fs::rename(kept, recovery);  // left behind by the writer, which still runs

  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  const VlFile file(path);
  ASSERT_EQ(db->OpenFrom(&file, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 20);
  EXPECT_FALSE(db->GetAccess()->GetFileAccessFlag());
}

TEST_F(DataBaseTest, ANeverSavedDatabaseKeepsASnapshotInASecondFile) {
  DBPtr db = NewDB();
  const UID a = MakeItem(db.get(), 5, kLabeledItemBoss);
  EXPECT_EQ(db->GetStorageKind(), IDataBase::kStorageNone);
  EXPECT_TRUE(db->GetSecondFile().IsEmpty());
  ASSERT_EQ(db->WriteRecoveryData(), kSuccess);
  EXPECT_EQ(db->GetStorageKind(), IDataBase::kStorageSecondFile);
  const VlFile second = db->GetSecondFile();
  ASSERT_TRUE(fs::exists(second.GetPath()));
  EXPECT_EQ(second.GetPath().parent_path(), RecoveryFolder());

  // A second database (another run, say) takes the content from the second file.
  DBPtr recovered(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(recovered->OpenFrom(&second, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
  EXPECT_EQ(recovered->GetSysFile(), nullptr);
  EXPECT_TRUE(recovered->IsModified());
  EXPECT_EQ(ValueOf(recovered.get(), a), 5);
  EXPECT_EQ(Get<ILabel>(recovered.get(), a)->Get(), "item 5");
  EXPECT_EQ(recovered->GetStorageKind(), IDataBase::kStorageSecondFile);
  EXPECT_EQ(recovered->GetSecondFile(), second);
  // Saving it somewhere makes the file its own and the snapshot goes.
  ASSERT_EQ(recovered->SaveAs(VlFile(folder / "saved.vldoc"), kFalse), kSuccess);
  EXPECT_FALSE(fs::exists(second.GetPath()));
}

// A snapshot named from outside the recovery folder gives its content, but is never taken
// as the database's own: its next recovery data goes to the folder, and closing leaves it.
TEST_F(DataBaseTest, OnlyASnapshotOfTheRecoveryFolderBecomesTheDatabasesOwn) {
  fs::path outside;
  {
    DBPtr db = NewDB();
    MakeItem(db.get(), 6);
    ASSERT_EQ(db->WriteRecoveryData(), kSuccess);
    outside = folder / "elsewhere.vlrecovery";
    fs::copy_file(db->GetSecondFile().GetPath(), outside);
  }
  ASSERT_TRUE(RecoveryFiles().empty());
  const std::string before = [&] {
    std::ifstream in(outside, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    const VlFile file(outside);
    ASSERT_EQ(db->OpenFrom(&file, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
    EXPECT_TRUE(db->GetAccess()->GetFileAccessFlag());
    EXPECT_NE(db->GetSecondFile(), file);
    MakeItem(db.get(), 7);
    ASSERT_EQ(db->WriteRecoveryData(), kSuccess);
    EXPECT_EQ(db->GetSecondFile().GetPath().parent_path(), RecoveryFolder());
  }
  std::ifstream in(outside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(DataBaseTest, RecoveryDataIsWrittenAtTheMiniSaveIntervalAndRemovedOnClose) {
  vlhost::SetClock(vlhost::MicrosecondsFromUTC(2024, 1, 1), 1000);
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  {
    DBPtr db = OpenDB(path);
    db->SetMiniSaveInterval(1000);
    vlhost::DataBaseJournal* journal = vlhost::GetJournal(db.get());
    journal->BeginStep();
    Get<IValue>(db.get(), uids[0])->Set(9);
    journal->EndStep();
    EXPECT_EQ(vlhost::RunMiniSaveTimer(), 0);
    EXPECT_TRUE(RecoveryFiles().empty());  // not yet
    vlhost::AdvanceClock(1500 * 1000);
    // The timer writes it, with no later change needed.
    EXPECT_EQ(vlhost::RunMiniSaveTimer(), 1);
    EXPECT_EQ(RecoveryFiles().size(), 1u);
    // Nothing is due again until the content changes again.
    vlhost::AdvanceClock(1500 * 1000);
    EXPECT_FALSE(vlhost::NextMiniSaveDeadline());
    journal->BeginStep();
    Get<IValue>(db.get(), uids[1])->Set(9);
    journal->EndStep();
    ASSERT_TRUE(vlhost::NextMiniSaveDeadline());
    EXPECT_EQ(vlhost::RunMiniSaveTimer(), 1);
    EXPECT_EQ(db->GetStorageKind(), IDataBase::kStorageFile);
    // Turned off, nothing more is written.
    db->SetMiniSaveInterval(0);
    ASSERT_EQ(db->BeginTransaction(), kSuccess);
    ASSERT_EQ(db->EndTransaction(), kSuccess);  // closes without saving
    EXPECT_TRUE(RecoveryFiles().empty());
  }
  vlhost::UseRealClock();
  DBPtr db = OpenDB(path);
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 1);
}

TEST_F(DataBaseTest, RecoveryDataOlderThanTheFilesLastSaveIsIgnored) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  fs::path stale;
  InChild([&] {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    if (db->Open(VlFile(path), Q7::kSuppressUI, 1) != kSuccess) ::_exit(3);
    Get<IValue>(db, uids[0])->Set(13);
    if (db->WriteRecoveryData() != kSuccess) ::_exit(4);
  });
  {
    // Opened from the recovery data and saved: the file moves on.
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, 1), kDBRecoveryNeededError);
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    stale = RecoveryFiles().front();
    const fs::path kept = folder / "kept.vlrecovery";
    fs::copy_file(stale, kept);
    ASSERT_EQ(db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0), kSuccess);
    ASSERT_EQ(SaveInPlace(&*db), kSuccess);
    fs::rename(kept, stale);  // as if it had been left behind
  }
  DBPtr db = OpenDB(path);
  EXPECT_EQ(ValueOf(db.get(), uids[0]), 13);
  EXPECT_FALSE(fs::exists(stale));
}

// --- damaged input --------------------------------------------------------------------

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Exec(const fs::path& path, const char* sql, std::function<void(sqlite3_stmt*)> bind = {}) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  if (bind) bind(st);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A save of a few changes counts the file's rows from what it wrote, while nobody else has
// written the file since; a row added behind its back is still found and refused.
TEST_F(DataBaseTest, SavesOfFewChangesKeepTheRowCountTrueAndFindARowAddedBehindTheirBack) {
  const fs::path path = folder / "many.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < 64; ++v) uids.push_back(MakeItem(db.get(), v));
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db = OpenDB(path);
  for (int32 round = 0; round < 3; ++round) {
    Get<IValue>(db.get(), uids[1])->Set(100 + round);
    ASSERT_EQ(db->DeleteUID(uids[2 + round]), kSuccess);
    uids.push_back(MakeItem(db.get(), 200 + round));
    uids.push_back(MakeItem(db.get(), 300 + round));
    ASSERT_EQ(SaveInPlace(&*db), kSuccess) << round;
  }
  {
    DBPtr again = OpenDB(path);  // its open checks the count
    EXPECT_EQ(ValueOf(again.get(), uids[1]), 102);
    EXPECT_EQ(ValueOf(again.get(), uids.back()), 302);
    EXPECT_FALSE(again->IsValidUID(uids[4]));
  }
  Exec(path, "INSERT INTO objects(uid, class, data) VALUES(?1, ?2, x'')", [&](sqlite3_stmt* st) {
    sqlite3_bind_int64(st, 1, uids.back().Get() + 1000);
    sqlite3_bind_int64(st, 2, kItemBoss.Get());
  });
  Get<IValue>(db.get(), uids[1])->Set(7);
  EXPECT_NE(SaveInPlace(&*db), kSuccess);
  ASSERT_NE(db->GetErrorRecord(), nullptr);
  EXPECT_EQ(db->GetErrorRecord()->fError, kDBDamagedError);
}

// The count a file holds is trusted while the file is still at the change counter it was
// written at: by a save of few changes after a lazy open and after a Save As, not only after
// a whole read. Another writer moves the counter on; the next save then counts every row,
// and a count that is no longer true refuses the save.
TEST_F(DataBaseTest, AFirstSaveTrustsTheCountItsFileProvesAndCountsAgainAfterAnotherWriter) {
  const fs::path proven = folder / "proven.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < 64; ++v) uids.push_back(MakeItem(db.get(), v));
    ASSERT_EQ(db->DeleteUID(uids[10]), kSuccess);  // a UID within the bounds, free
    ASSERT_EQ(db->SaveAs(VlFile(proven), kFalse), kSuccess);
    Get<IValue>(db.get(), uids[1])->Set(500);
    const int64 counted = vlhost::CountFullRowCounts();
    ASSERT_EQ(SaveInPlace(&*db), kSuccess);
    EXPECT_EQ(vlhost::CountFullRowCounts(), counted) << "the first save after a Save As";
  }
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> otherWriter;
    bool counts;
    ErrorCode saved;
  };
  const Case cases[] = {
      {"nobody else wrote", {}, false, kSuccess},
      {"another writer changed a value",
       [](const fs::path& p) { Exec(p, "UPDATE meta SET value = value + 1 WHERE key = 'generation'"); }, true,
       kSuccess},
      {"another writer added a row, the count left",
       [&](const fs::path& p) {
         Exec(p, "INSERT INTO objects(uid, class, data) VALUES(?1, ?2, x'')", [&](sqlite3_stmt* st) {
           sqlite3_bind_int64(st, 1, uids[10].Get());
           sqlite3_bind_int64(st, 2, kItemBoss.Get());
         });
       },
       true, kDBDamagedError},
      {"a file of an earlier writer, which noted no counter",
       [](const fs::path& p) { Exec(p, "DELETE FROM meta WHERE key = 'count.changecounter'"); }, true, kSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "case.vldoc";
    fs::copy_file(proven, path, fs::copy_options::overwrite_existing);
    if (c.otherWriter) c.otherWriter(path);
    {
      DBPtr db = OpenDB(path);  // lazily: only the values and the root read
      Get<IValue>(db.get(), uids[2])->Set(700);
      int64 counted = vlhost::CountFullRowCounts();
      ASSERT_EQ(SaveInPlace(&*db), c.saved);
      EXPECT_EQ(vlhost::CountFullRowCounts() - counted, c.counts ? 1 : 0);
      if (c.saved != kSuccess) {
        EXPECT_EQ(db->GetErrorRecord()->fError, kDBDamagedError);
        continue;
      }
      // Its own save proves the count again.
      Get<IValue>(db.get(), uids[3])->Set(800);
      counted = vlhost::CountFullRowCounts();
      ASSERT_EQ(SaveInPlace(&*db), kSuccess);
      EXPECT_EQ(vlhost::CountFullRowCounts(), counted);
    }
    // A copy reads every row and checks the count.
    DBPtr copy(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(copy->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
    EXPECT_EQ(ValueOf(copy.get(), uids[1]), 500);
    EXPECT_EQ(ValueOf(copy.get(), uids[2]), 700);
    EXPECT_EQ(ValueOf(copy.get(), uids[3]), 800);
    EXPECT_EQ(ValueOf(copy.get(), uids[4]), 4);
  }
}

TEST_F(DataBaseTest, FilesThatAreNoDocumentsGiveClearErrors) {
  const fs::path good = SavedFile();
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    ErrorCode expected;
  };
  const Case cases[] = {
      {"empty", [](const fs::path& p) { WriteBytes(p, ""); }, kDBNotADocumentError},
      {"text", [](const fs::path& p) { WriteBytes(p, "just some text\n"); }, kDBNotADocumentError},
      {"short header", [](const fs::path& p) { WriteBytes(p, std::string("SQLite format 3\0", 16)); }, kDBDamagedError},
      {"other database",
       [](const fs::path& p) { Exec(p, "CREATE TABLE things(a, b)"); },
       kDBNotADocumentError},
      {"wrong magic",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "UPDATE meta SET value = 'NOPE' WHERE key = 'magic'");
       },
       kDBNotADocumentError},
      {"newer format",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "UPDATE meta SET value = 99 WHERE key = 'format'");
       },
       kDBNewerFormatError},
      {"missing value",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "DELETE FROM meta WHERE key = 'nextuid'");
       },
       kDBDamagedError},
      {"value of the wrong type",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "UPDATE meta SET value = 'many' WHERE key = 'count'");
       },
       kDBDamagedError},
      {"a UID beyond the bound",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "UPDATE objects SET uid = 4000000000 WHERE uid = 3");
       },
       kDBDamagedError},
      {"a row without data",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         Exec(p, "UPDATE objects SET data = NULL WHERE uid = 1");
       },
       kDBDamagedError},
      {"a page overwritten",
       [&](const fs::path& p) {
         std::string bytes = ReadBytes(good);
         for (std::size_t i = 4096; i < std::min<std::size_t>(bytes.size(), 4096 + 200); ++i) bytes[i] = '\xff';
         WriteBytes(p, bytes);
       },
       kDBDamagedError},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path p = folder / ("bad" + std::to_string(++n) + ".vldoc");
    c.make(p);
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->Open(VlFile(p), Q7::kSuppressUI, 1), c.expected) << c.name;
    const DBErrorRecord* record = db->GetErrorRecord();
    // The state says why, as the document error texts number the reasons.
    const int32 state = c.expected == kDBNotADocumentError ? DBErrorRecord::kNotADocument
                        : c.expected == kDBNewerFormatError ? DBErrorRecord::kNewerVersion
                                                             : DBErrorRecord::kDamaged;
    EXPECT_EQ(record->fState, state) << c.name;
    EXPECT_EQ(record->fError, c.expected) << c.name;
    EXPECT_EQ(record->fOperation, kDBOpOpen) << c.name;
    EXPECT_TRUE(record->fFileA.fIsSet) << c.name;
    EXPECT_EQ(db->GetFirstUID(), kInvalidUID) << c.name;
  }
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  EXPECT_EQ(db->Open(VlFile(folder / "missing.vldoc"), Q7::kSuppressUI, 1), kDBFileNotFoundError);
}

TEST_F(DataBaseTest, ATruncatedFileNeverOpensAsADocument) {
  // Enough objects for several pages.
  DBPtr made = NewDB();
  for (int32 v = 0; v < 300; ++v) MakeItem(made.get(), v, kLabeledItemBoss);
  const fs::path good = folder / "big.vldoc";
  ASSERT_EQ(made->SaveAs(VlFile(good), kFalse), kSuccess);
  const std::string bytes = ReadBytes(good);
  ASSERT_GT(bytes.size(), 8192u);
  std::mt19937 random(7);
  std::vector<std::size_t> cuts = {1, 15, 16, 99, 100, 512, 4095, 4096, 4097, bytes.size() - 4096, bytes.size() - 1};
  for (int i = 0; i < 40; ++i) cuts.push_back(random() % bytes.size());
  for (std::size_t cut : cuts) {
    const fs::path p = folder / "cut.vldoc";
    WriteBytes(p, bytes.substr(0, cut));
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    const ErrorCode result = db->Open(VlFile(p), Q7::kSuppressUI, 1);
    EXPECT_TRUE(result == kDBDamagedError || result == kDBNotADocumentError) << "cut at " << cut << ": " << result;
  }
}

TEST_F(DataBaseTest, AStoredObjectThatDoesNotReadBackIsReportedNotFatal) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  struct Case {
    const char* name;
    std::string blob;
  };
  // The value implementation's item holding two bytes of an int32; an item running past
  // its row; a row that is no item at all.
  std::string shortBody;
  shortBody += '\x01';
  for (uint32 v : {kLabeledItemBoss.Get(), 2u + 9u}) shortBody.append(reinterpret_cast<const char*>(&v), 4);
  shortBody += '\x02';
  for (uint32 v : {kValueImpl.Get(), 2u}) shortBody.append(reinterpret_cast<const char*>(&v), 4);
  shortBody += "\x07\x00";
  std::string overrun = shortBody;
  overrun[10 + 5] = '\x7f';  // the implementation item's length
  const Case cases[] = {{"short body", shortBody}, {"overrun", overrun}, {"noise", "\x02\x01"}};
  for (const Case& c : cases) {
    Exec(path, "UPDATE objects SET data = ?1 WHERE uid = ?2", [&](sqlite3_stmt* st) {
      sqlite3_bind_blob(st, 1, c.blob.data(), static_cast<int>(c.blob.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, uids[1].Get());
    });
    DBPtr db = OpenDB(path);
    ErrorUtils::RvClearGlobalError();
    InterfacePtr<IValue> value = Get<IValue>(db.get(), uids[1]);
    ASSERT_TRUE(value) << c.name;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kDBObjectDataError) << c.name;
    // Named in the damage list, and no failed operation that would hold back a save.
    ASSERT_GE(db->CountDamagedItems(), 1) << c.name;
    UID damaged;
    ImplementationID impl;
    ASSERT_TRUE(db->GetNthDamagedItem(0, damaged, impl)) << c.name;
    EXPECT_EQ(damaged, uids[1]) << c.name;
    EXPECT_EQ(db->GetErrorRecord()->fState, DBErrorRecord::kNone) << c.name;
    EXPECT_EQ(Get<ILabel>(db.get(), uids[1])->Get(), "") << c.name;
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(ValueOf(db.get(), uids[0]), 1) << c.name;  // the others are fine
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.name;
  }
}

TEST_F(DataBaseTest, AFileOfTheOtherByteOrderIsReadAndWrittenInItsOwnOrder) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  // Rewrite every row in the other byte order: item headers and the test objects' data.
  auto swap32 = [](std::string& bytes, std::size_t at) { std::reverse(bytes.begin() + at, bytes.begin() + at + 4); };
  std::vector<std::pair<int64, std::string>> rows;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT uid, data FROM objects", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.emplace_back(sqlite3_column_int64(st, 0),
                        std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(raw);
  }
  for (auto& [uid, row] : rows) {
    std::vector<vlhost::StoredItem> items;
    std::string error;
    ASSERT_TRUE(vlhost::ParseStoredItems(std::span<const uint8>(reinterpret_cast<const uint8*>(row.data()), row.size()),
                                         kFalse, items, error))
        << error;
    for (const vlhost::StoredItem& item : items) {
      const auto at = static_cast<std::size_t>(item.offset);
      const auto body = static_cast<std::size_t>(item.bodyOffset);
      swap32(row, at + 1);
      swap32(row, at + 5);
      if (item.GetImplementationID() == kValueImpl || item.GetImplementationID() == kLabelImpl) swap32(row, body);
      if (item.GetImplementationID() == kListImpl)
        for (std::size_t i = 0; i < static_cast<std::size_t>(item.length); i += 4) swap32(row, body + i);
    }
    Exec(path, "UPDATE objects SET data = ?1 WHERE uid = ?2", [&](sqlite3_stmt* st) {
      sqlite3_bind_blob(st, 1, row.data(), static_cast<int>(row.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, uid);
    });
  }
  const int32 other = GetPlatformSwap() == kByteOrderLittleEndian ? kByteOrderBigEndian : kByteOrderLittleEndian;
  Exec(path, "UPDATE meta SET value = ?1 WHERE key = 'byteorder'", [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, other); });
  {
    DBPtr db = OpenDB(path);
    EXPECT_EQ(db->GetByteOrder(), other);
    EXPECT_EQ(ValueOf(db.get(), uids[1]), 2);
    EXPECT_EQ(Get<ILabel>(db.get(), uids[1])->Get(), "item 2");
    EXPECT_EQ(Get<IList>(db.get(), uids[1])->Items(), std::vector<int32>{20});
    Get<IValue>(db.get(), uids[2])->Set(0x01020304);
    ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  }
  DBPtr db = OpenDB(path);
  EXPECT_EQ(db->GetByteOrder(), other);
  EXPECT_EQ(ValueOf(db.get(), uids[2]), 0x01020304);
  EXPECT_EQ(Get<ILabel>(db.get(), uids[2])->Get(), "item 3");
}

// --- the journal ----------------------------------------------------------------------

class JournalTest : public DataBaseTest {
 protected:
  void SetUp() override {
    DataBaseTest::SetUp();
    db = NewDB();
    journal = vlhost::GetJournal(db.get());
    ASSERT_NE(journal, nullptr);
    a = MakeItem(db.get(), 1, kLabeledItemBoss);
    b = MakeItem(db.get(), 2);
  }
  DBPtr db;
  vlhost::DataBaseJournal* journal = nullptr;
  UID a, b;
};

TEST_F(JournalTest, AStepIsUndoneAndRedoneIntoTheLiveObjects) {
  InterfacePtr<IValue> held = Get<IValue>(db.get(), a);
  journal->BeginStep();
  held->Set(10);
  held->Set(11);  // one image per step
  Get<ILabel>(db.get(), a)->Set("ten");
  Get<IList>(db.get(), b)->Append(30);
  std::shared_ptr<vlhost::ChangeSet> step = journal->EndStep();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->TouchedUIDs(), (std::vector<UID>{a, b}));

  journal->Undo(*step);
  EXPECT_EQ(held->Get(), 1);  // the pointer held stays valid
  EXPECT_EQ(Get<ILabel>(db.get(), a)->Get(), "item 1");
  EXPECT_EQ(Get<IList>(db.get(), b)->Items(), std::vector<int32>{20});
  journal->Redo(*step);
  EXPECT_EQ(held->Get(), 11);
  EXPECT_EQ(Get<ILabel>(db.get(), a)->Get(), "ten");
  EXPECT_EQ(Get<IList>(db.get(), b)->Items(), (std::vector<int32>{20, 30}));
  journal->Undo(*step);
  EXPECT_EQ(held->Get(), 1);

  // Undone state is what a save writes.
  ASSERT_EQ(db->SaveAs(VlFile(folder / "undone.vldoc"), kFalse), kSuccess);
  held.reset();
  DBPtr reopened = OpenDB(folder / "undone.vldoc");
  EXPECT_EQ(ValueOf(reopened.get(), a), 1);
  EXPECT_EQ(Get<IList>(reopened.get(), b)->Items(), std::vector<int32>{20});
}

TEST_F(JournalTest, ObjectsNotHeldAreUndoneToo) {
  journal->BeginStep();
  Get<IValue>(db.get(), a)->Set(5);
  auto step = journal->EndStep();
  ASSERT_TRUE(step);
  journal->Undo(*step);
  EXPECT_EQ(ValueOf(db.get(), a), 1);
  journal->Redo(*step);
  EXPECT_EQ(ValueOf(db.get(), a), 5);
}

// An implementation with no data yet, neither live nor stored, that a step marks and then
// fills: undo leaves it new again, whether or not the object is held when it is undone.
TEST_F(JournalTest, AnImplementationWithoutDataBeforeTheStepIsNewAgainAfterUndo) {
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "not held");
    const UID c = db->NewUID(kLabeledItemBoss);
    Get<IValue>(db.get(), c)->Set(7);  // the label is never made
    ASSERT_EQ(db->SaveAs(VlFile(folder / "absent.vldoc"), kFalse), kSuccess);
    journal->BeginStep();
    db->PreDirty(c, kLabelImpl);
    Get<ILabel>(db.get(), c)->Set("made in the step");
    auto step = journal->EndStep();
    ASSERT_TRUE(step);
    InterfacePtr<ILabel> keep = held ? Get<ILabel>(db.get(), c) : InterfacePtr<ILabel>();
    ErrorUtils::RvClearGlobalError();
    journal->Undo(*step);
    EXPECT_EQ(Get<ILabel>(db.get(), c)->Get(), "");
    EXPECT_EQ(ValueOf(db.get(), c), 7);
    // New, not read from an empty image: nothing is damaged.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(db->CountDamagedItems(), 0);
    journal->Redo(*step);
    EXPECT_EQ(Get<ILabel>(db.get(), c)->Get(), "made in the step");
    journal->Undo(*step);
    keep.reset();
    ASSERT_EQ(db->SaveAs(VlFile(folder / "absent-undone.vldoc"), kFalse), kSuccess);
    DBPtr reopened = OpenDB(folder / "absent-undone.vldoc");
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(Get<ILabel>(reopened.get(), c)->Get(), "");
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(reopened->CountDamagedItems(), 0);
  }
}

TEST_F(JournalTest, InnerStepsBelongToTheOuterOne) {
  journal->BeginStep();
  Get<IValue>(db.get(), a)->Set(100);
  journal->BeginStep();
  EXPECT_EQ(journal->GetStepDepth(), 2);
  Get<IValue>(db.get(), b)->Set(200);
  EXPECT_EQ(journal->EndStep(), nullptr);
  auto step = journal->EndStep();
  ASSERT_TRUE(step);
  EXPECT_EQ(journal->GetStepDepth(), 0);
  journal->Undo(*step);
  EXPECT_EQ(ValueOf(db.get(), a), 1);
  EXPECT_EQ(ValueOf(db.get(), b), 2);
  // A step that changes nothing answers nil.
  journal->BeginStep();
  EXPECT_EQ(journal->EndStep(), nullptr);
  EXPECT_EQ(journal->EndStep(), nullptr);  // none open
}

TEST_F(JournalTest, RollingBackOpenStepsRestoresEverythingAndTheModifiedState) {
  ASSERT_EQ(db->SaveAs(VlFile(folder / "rb.vldoc"), kFalse), kSuccess);
  EXPECT_FALSE(db->IsModified());
  journal->BeginStep();
  Get<IValue>(db.get(), a)->Set(70);
  journal->BeginStep();
  const UID c = MakeItem(db.get(), 3);
  ASSERT_EQ(db->DeleteUID(b), kSuccess);
  journal->RollBackOpenSteps();
  EXPECT_EQ(journal->GetStepDepth(), 0);
  EXPECT_EQ(ValueOf(db.get(), a), 1);
  EXPECT_FALSE(db->IsValidUID(c));
  EXPECT_TRUE(db->IsValidUID(b));
  EXPECT_EQ(ValueOf(db.get(), b), 2);
  EXPECT_FALSE(db->IsModified());
}

TEST_F(JournalTest, DeletedAndCreatedObjectsComeAndGoWithUndoAndRedo) {
  journal->BeginStep();
  Get<IValue>(db.get(), b)->Set(25);  // changed, then deleted: undo restores the value before
  ASSERT_EQ(db->DeleteUID(b), kSuccess);
  const UID c = MakeItem(db.get(), 3, kLabeledItemBoss);
  const UID gone = db->NewUID(kItemBoss);
  ASSERT_EQ(db->DeleteUID(gone), kSuccess);  // made and deleted in the step: nothing
  auto step = journal->EndStep();
  ASSERT_TRUE(step);

  journal->Undo(*step);
  EXPECT_TRUE(db->IsValidUID(b));
  EXPECT_EQ(db->GetClass(b), kItemBoss);
  EXPECT_EQ(ValueOf(db.get(), b), 2);
  EXPECT_EQ(Get<IList>(db.get(), b)->Items(), std::vector<int32>{20});
  EXPECT_FALSE(db->IsValidUID(c));
  EXPECT_FALSE(db->IsValidUID(gone));

  journal->Redo(*step);
  EXPECT_FALSE(db->IsValidUID(b));
  ASSERT_TRUE(db->IsValidUID(c));
  EXPECT_EQ(ValueOf(db.get(), c), 3);
  EXPECT_EQ(Get<ILabel>(db.get(), c)->Get(), "item 3");
  EXPECT_FALSE(db->IsValidUID(gone));

  // And both states save.
  ASSERT_EQ(db->SaveAs(VlFile(folder / "redone.vldoc"), kFalse), kSuccess);
  journal->Undo(*step);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  DBPtr reopened = OpenDB(folder / "redone.vldoc");
  EXPECT_TRUE(reopened->IsValidUID(b));
  EXPECT_FALSE(reopened->IsValidUID(c));
  EXPECT_EQ(ValueOf(reopened.get(), b), 2);
}

TEST_F(JournalTest, ADatabaseStreamWriteIsUndoable) {
  // What a conversion does: read an object's stored data and write it back changed.
  DBPtr other = NewDB();
  const UID source = MakeItem(other.get(), 42, kLabeledItemBoss);
  std::vector<uint8> row;
  ASSERT_TRUE(vlhost::FindDataBaseStreamSource(other.get())->LoadStreamBytes(source, kInvalidImpl, row));
  InterfacePtr<IValue> held = Get<IValue>(db.get(), a);
  journal->BeginStep();
  vlhost::FindDataBaseStreamSource(db.get())->StoreStreamBytes(a, kInvalidImpl, std::move(row));
  auto step = journal->EndStep();
  EXPECT_EQ(held->Get(), 42);
  EXPECT_EQ(Get<ILabel>(db.get(), a)->Get(), "item 42");
  ASSERT_TRUE(step);
  journal->Undo(*step);
  EXPECT_EQ(held->Get(), 1);
  EXPECT_EQ(Get<ILabel>(db.get(), a)->Get(), "item 1");
}

// --- rows read when first used ----------------------------------------------------------

std::vector<UID> Walk(IDataBase* db) {
  std::vector<UID> uids;
  for (UID u = db->GetFirstUID(); u != kInvalidUID; u = db->GetNextUID(u)) uids.push_back(u);
  return uids;
}

int RawExec(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return SQLITE_CANTOPEN;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

// Open reads the values and the root; a row that does not read is named when it is first
// asked for, with the error record filled, and is then no object.
TEST_F(DataBaseTest, ARowThatDoesNotReadIsNamedWhenFirstUsedNotAtOpen) {
  std::vector<UID> uids;
  const fs::path good = SavedFile(&uids);
  const std::string uid = std::to_string(uids[1].Get());
  const std::pair<const char*, std::string> cases[] = {
      {"no data", "UPDATE objects SET data = NULL WHERE uid = " + uid},
      {"class 0", "UPDATE objects SET class = 0 WHERE uid = " + uid},
      {"class as text", "UPDATE objects SET class = 'item' WHERE uid = " + uid},
      {"data as text", "UPDATE objects SET data = 'item' WHERE uid = " + uid},
  };
  int n = 0;
  for (const auto& [name, sql] : cases) {
    const fs::path p = folder / ("row" + std::to_string(++n) + ".vldoc");
    fs::copy_file(good, p);
    ASSERT_EQ(RawExec(p, sql.c_str()), SQLITE_OK) << name;
    ErrorUtils::RvClearGlobalError();
    DBPtr db = OpenDB(p);
    EXPECT_EQ(db->CountDamagedItems(), 0) << name;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << name;
    EXPECT_EQ(ValueOf(db.get(), uids[2]), 3) << name;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << name;
    EXPECT_EQ(db->Instantiate(uids[1], kValueIID), nullptr) << name;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kDBObjectDataError) << name;
    const DBErrorRecord* record = db->GetErrorRecord();
    EXPECT_EQ(record->fUID, uids[1]) << name;
    EXPECT_EQ(record->fOperation, kDBOpReadObject) << name;
    EXPECT_TRUE(record->fFileA.fIsSet && record->fFileA.fFile.GetPath() == p) << name;
    ASSERT_EQ(db->CountDamagedItems(), 1) << name;
    UID damaged;
    ImplementationID impl;
    EXPECT_TRUE(db->GetNthDamagedItem(0, damaged, impl));
    EXPECT_EQ(damaged, uids[1]) << name;
    EXPECT_FALSE(db->IsValidUID(uids[1])) << name;
    EXPECT_EQ(Walk(db.get()), (std::vector<UID>{uids[0], uids[2]})) << name;
    // A copy written from it holds the objects that read, and counts them right.
    const fs::path copy = folder / ("row" + std::to_string(n) + "-copy.vldoc");
    ASSERT_EQ(db->SaveAs(VlFile(copy), kTrue), kSuccess) << name;
    DBPtr again = OpenDB(copy);
    EXPECT_EQ(Walk(again.get()), (std::vector<UID>{uids[0], uids[2]})) << name;
    Get<IValue>(again.get(), uids[0])->Set(10);
    EXPECT_EQ(SaveInPlace(&*again), kSuccess) << name;
  }
}

// A lost row is seen only where rows are counted or looked for: the file opens, a save
// into it refuses it, and Save As writes a file of the objects that are there.
TEST_F(DataBaseTest, AFileThatLostARowOpensAndItsOwnSaveRefusesIt) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  ASSERT_EQ(RawExec(path, ("DELETE FROM objects WHERE uid = " + std::to_string(uids[1].Get())).c_str()), SQLITE_OK);
  DBPtr db = OpenDB(path);
  EXPECT_FALSE(db->IsValidUID(uids[1]));
  EXPECT_EQ(Walk(db.get()), (std::vector<UID>{uids[0], uids[2]}));
  Get<IValue>(db.get(), uids[2])->Set(30);
  EXPECT_EQ(SaveInPlace(&*db), kDBDamagedError);
  EXPECT_EQ(db->GetErrorRecord()->fError, kDBDamagedError);
  const fs::path other = folder / "found.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(other), kFalse), kSuccess);
  EXPECT_EQ(SaveInPlace(&*db), kSuccess);
  DBPtr again = OpenDB(other);
  EXPECT_EQ(Walk(again.get()), (std::vector<UID>{uids[0], uids[2]}));
  EXPECT_EQ(ValueOf(again.get(), uids[2]), 30);
  Get<IValue>(again.get(), uids[0])->Set(10);
  EXPECT_EQ(SaveInPlace(&*again), kSuccess);
}

// An open document reads what it has not read yet from its file as that file is after each
// save: its own after a save into it, the new one after Save As (the old one gone).
TEST_F(DataBaseTest, RowsNotReadYetComeFromTheFileAsTheLastSaveLeftIt) {
  const fs::path first = folder / "first.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < 64; ++v) uids.push_back(MakeItem(db.get(), v, kLabeledItemBoss));
    ASSERT_EQ(db->SaveAs(VlFile(first), kFalse), kSuccess);
  }
  DBPtr db = OpenDB(first);
  Get<IValue>(db.get(), uids[1])->Set(101);
  ASSERT_EQ(db->DeleteUID(uids[2]), kSuccess);
  const UID added = MakeItem(db.get(), 500);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  EXPECT_EQ(ValueOf(db.get(), uids[10]), 10);
  EXPECT_FALSE(db->IsValidUID(uids[2]));

  const fs::path second = folder / "second.vldoc";
  ASSERT_EQ(db->DeleteUID(uids[3]), kSuccess);
  ASSERT_EQ(db->SaveAs(VlFile(second), kFalse), kSuccess);
  fs::remove(first);
  EXPECT_EQ(ValueOf(db.get(), uids[20]), 20);
  EXPECT_EQ(Get<ILabel>(db.get(), uids[30])->Get(), "item 30");
  EXPECT_EQ(Walk(db.get()).size(), 63u);
  Get<IValue>(db.get(), uids[40])->Set(140);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);

  const fs::path third = folder / "third.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(third), kTrue), kSuccess);
  for (const fs::path& p : {second, third}) {
    DBPtr again = OpenDB(p);
    std::vector<UID> expected;
    for (std::size_t i = 0; i < uids.size(); ++i)
      if (i != 2 && i != 3) expected.push_back(uids[i]);
    expected.push_back(added);
    EXPECT_EQ(Walk(again.get()), expected) << p;
    for (std::size_t i : {0u, 1u, 4u, 40u, 63u})
      EXPECT_EQ(ValueOf(again.get(), uids[i]), i == 1 ? 101 : i == 40 ? 140 : int32(i)) << p << " " << i;
    EXPECT_EQ(ValueOf(again.get(), added), 500) << p;
    Get<IValue>(again.get(), uids[5])->Set(105);
    EXPECT_EQ(SaveInPlace(&*again), kSuccess) << p;  // the count its values claim is true
  }
}

// Undo and redo of steps that change and delete objects not read before the step.
TEST_F(DataBaseTest, UndoBringsBackObjectsThatWereNotReadBeforeTheStep) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  DBPtr db = OpenDB(path);
  vlhost::DataBaseJournal* journal = vlhost::GetJournal(db.get());
  ASSERT_NE(journal, nullptr);
  journal->BeginStep();
  ASSERT_EQ(db->DeleteUID(uids[2]), kSuccess);
  db->PreDirty(uids[1], kInvalidImpl, kTrue);
  Get<IValue>(db.get(), uids[1])->Set(20);
  std::shared_ptr<vlhost::ChangeSet> step = journal->EndStep();
  ASSERT_TRUE(step);
  EXPECT_EQ(Walk(db.get()), (std::vector<UID>{uids[0], uids[1]}));
  journal->Undo(*step);
  EXPECT_EQ(Walk(db.get()), uids);
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 2);
  EXPECT_EQ(ValueOf(db.get(), uids[2]), 3);
  journal->Redo(*step);
  EXPECT_FALSE(db->IsValidUID(uids[2]));
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 20);
}

// The walk stays in UID order, each object once, whatever order objects are read in, and
// through deletes of most of them, their undo and redo, and objects added after.
TEST_F(DataBaseTest, AWalkKeepsUIDOrderThroughReadsInAnyOrderDeletesAndUndo) {
  const fs::path path = folder / "walked.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < 200; ++v) uids.push_back(MakeItem(db.get(), v));
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db = OpenDB(path);
  vlhost::DataBaseJournal* journal = vlhost::GetJournal(db.get());
  ASSERT_NE(journal, nullptr);
  std::vector<UID> order = uids;
  std::shuffle(order.begin() + 1, order.end(), std::mt19937(40));
  for (std::size_t i = 0; i < 60; ++i)
    EXPECT_EQ(ValueOf(db.get(), order[i]), int32(std::find(uids.begin(), uids.end(), order[i]) - uids.begin()));
  std::set<uint32> model;
  for (UID u : uids) model.insert(u.Get());
  auto walked = [&] {
    std::vector<UID> expected;
    for (uint32 u : model) expected.push_back(UID(u));
    return expected;
  };
  EXPECT_EQ(Walk(db.get()), walked());

  journal->BeginStep();
  for (std::size_t i = 1; i < order.size(); ++i)
    if (i % 5 != 0) {
      ASSERT_EQ(db->DeleteUID(order[i]), kSuccess);
      model.erase(order[i].Get());
    }
  std::shared_ptr<vlhost::ChangeSet> step = journal->EndStep();
  ASSERT_TRUE(step);
  const std::set<uint32> after = model;
  EXPECT_EQ(Walk(db.get()), walked());
  journal->Undo(*step);
  for (UID u : uids) model.insert(u.Get());
  EXPECT_EQ(Walk(db.get()), walked());
  journal->Redo(*step);
  model = after;
  EXPECT_EQ(Walk(db.get()), walked());
  for (int32 v : {1000, 1001}) model.insert(MakeItem(db.get(), v).Get());
  EXPECT_EQ(Walk(db.get()), walked());
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  DBPtr again = OpenDB(path);
  EXPECT_EQ(Walk(again.get()), walked());
}

// A reader of one command holds its file in one state until it closes; a copy for editing
// takes the file whole at open and keeps what it read whatever happens to the file.
TEST_F(DataBaseTest, AReaderInPlaceHoldsItsFileAndACopyTakesItWhole) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  const char* change = "UPDATE meta SET value = value + 1 WHERE key = 'generation'";
  {
    DBPtr reader(DBUtils::CreateDataBase(1, kFalse));
    vlhost::ReadFileInPlace(reader.get());
    ASSERT_EQ(reader->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
    EXPECT_EQ(RawExec(path, change), SQLITE_BUSY);
    EXPECT_EQ(ValueOf(reader.get(), uids[2]), 3);
    EXPECT_EQ(Walk(reader.get()), uids);
  }
  EXPECT_EQ(RawExec(path, change), SQLITE_OK);  // let go with the reader
  DBPtr copy(DBUtils::CreateDataBase(1, kFalse));
  ASSERT_EQ(copy->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  ASSERT_EQ(RawExec(path, ("DELETE FROM objects WHERE uid = " + std::to_string(uids[2].Get())).c_str()), SQLITE_OK);
  EXPECT_EQ(ValueOf(copy.get(), uids[2]), 3);
  EXPECT_EQ(Walk(copy.get()), uids);
}

// A Save As of every object changed writes its file while the rows are made: a cancel
// among them leaves the target as it was and nothing beside it.
int32 gCancelAtCall = 0;
bool16 CancellingProgress(int32 done, int32 total) {
  ++gProgressCalls;
  EXPECT_LE(done, total);
  return gCancelAtCall != 0 && gProgressCalls >= gCancelAtCall ? kTrue : kFalse;
}

TEST_F(DataBaseTest, ASaveAsOfEveryObjectChangedIsCancelledAmongItsRows) {
  const fs::path path = folder / "all.vldoc";
  const fs::path target = folder / "all-target.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < 1500; ++v) uids.push_back(MakeItem(db.get(), 1));
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  fs::copy_file(path, target);
  DBPtr db = OpenDB(path);
  for (UID u : uids) Get<IValue>(db.get(), u)->Set(7);
  db->SetProgressCallback(&CancellingProgress);
  gProgressCalls = 0;
  gCancelAtCall = 2;  // the first call is before any row
  EXPECT_EQ(db->SaveAs(VlFile(target), kFalse), kCancel);
  EXPECT_EQ(db->GetErrorRecord()->fState, DBErrorRecord::kCancelled);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(ValueOf(OpenDB(target).get(), uids.back()), 1);
  gProgressCalls = 0;
  gCancelAtCall = 0;
  ASSERT_EQ(db->SaveAs(VlFile(target), kFalse), kSuccess);
  EXPECT_GT(gProgressCalls, 3);
  db->SetProgressCallback(nullptr);
  for (const auto& [file, value] : {std::pair{target, 7}, std::pair{path, 1}}) {
    DBPtr again = OpenDB(file);
    EXPECT_EQ(ValueOf(again.get(), uids.front()), value) << file;
    EXPECT_EQ(ValueOf(again.get(), uids.back()), value) << file;
    EXPECT_EQ(Walk(again.get()).size(), uids.size()) << file;
  }
  EXPECT_EQ(ValueOf(db.get(), uids[700]), 7);
}

// A save into its file of many changed rows writes them while they are made, in the one
// transaction of the save: what ends it early (a cancel among the rows, a count the file no
// longer holds) leaves the file as it was and the database as modified as before. Rows not
// read yet are read from the file among the rows (as a progress display might) and after.
struct ManyRowsSave {
  IDataBase* db = nullptr;
  UID unread;
  int32 cancelAt = 0;
  int32 calls = 0;
  int32 seen = -999;
};
ManyRowsSave* gManyRowsSave = nullptr;
bool16 ReadingProgress(int32 done, int32 total) {
  ManyRowsSave& save = *gManyRowsSave;
  EXPECT_LE(done, total);
  if (++save.calls == 2) save.seen = Get<IValue>(save.db, save.unread)->Get();
  return save.cancelAt != 0 && save.calls >= save.cancelAt ? kTrue : kFalse;
}

TEST_F(DataBaseTest, ASaveIntoItsFileOfManyRowsEndsWholeOrLeavesTheFileAsItWas) {
  constexpr int32 kItems = 1600;
  const std::string long_(4000, 'x');  // more rows than SQLite keeps in its page cache
  const fs::path pristine = folder / "pristine.vldoc";
  std::vector<UID> uids;
  {
    DBPtr db = NewDB();
    for (int32 v = 0; v < kItems; ++v) uids.push_back(MakeItem(db.get(), v, kLabeledItemBoss));
    ASSERT_EQ(db->SaveAs(VlFile(pristine), kFalse), kSuccess);
  }
  struct Case {
    const char* name;
    int32 cancelAt;
    const char* behindItsBack;  // SQL run on the file before it is opened
    ErrorCode saved;
  };
  const Case cases[] = {
      {"saved", 0, nullptr, kSuccess},
      {"cancelled among the rows", 2, nullptr, kCancel},
      {"a row gone behind its back", 0, "DELETE FROM objects WHERE uid = ?1", kDBDamagedError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "many-rows.vldoc";
    fs::copy_file(pristine, path, fs::copy_options::overwrite_existing);
    if (c.behindItsBack)
      Exec(path, c.behindItsBack, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, uids[1].Get()); });
    DBPtr db = OpenDB(path);  // lazily: the odd items are never read before the save
    for (int32 i = 0; i < kItems; i += 2) {
      Get<IValue>(db.get(), uids[i])->Set(-i);
      Get<ILabel>(db.get(), uids[i])->Set(long_ + std::to_string(i));
    }
    ASSERT_EQ(db->DeleteUID(uids[3]), kSuccess);
    ManyRowsSave save{db.get(), uids[7], c.cancelAt};
    gManyRowsSave = &save;
    db->SetProgressCallback(&ReadingProgress);
    EXPECT_EQ(SaveInPlace(&*db), c.saved);
    db->SetProgressCallback(nullptr);
    EXPECT_EQ(save.seen, 7);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(db->IsModified(), c.saved != kSuccess);
    EXPECT_EQ(ValueOf(db.get(), uids[9]), 9);
    const bool saved = c.saved == kSuccess;
    {
      DBPtr again = OpenDB(path);
      EXPECT_EQ(ValueOf(again.get(), uids[kItems - 2]), saved ? 2 - kItems : kItems - 2);
      EXPECT_TRUE(Get<ILabel>(again.get(), uids[2])->Get() == (saved ? long_ + "2" : "item 2"));
      EXPECT_EQ(again->IsValidUID(uids[3]), !saved);
      EXPECT_EQ(ValueOf(again.get(), uids[kItems - 1]), kItems - 1);
    }
    if (saved) {
      // The save proved the file's count: the next save of a few changes need not count.
      Get<IValue>(db.get(), uids[5])->Set(55);
      const int64 counted = vlhost::CountFullRowCounts();
      ASSERT_EQ(SaveInPlace(&*db), kSuccess);
      EXPECT_EQ(vlhost::CountFullRowCounts(), counted);
      EXPECT_EQ(ValueOf(OpenDB(path).get(), uids[5]), 55);
    } else if (c.saved == kCancel) {
      // Nothing was taken for saved: the next save writes every change.
      ASSERT_EQ(SaveInPlace(&*db), kSuccess);
      DBPtr again = OpenDB(path);
      EXPECT_EQ(ValueOf(again.get(), uids[2]), -2);
      EXPECT_EQ(ValueOf(again.get(), uids[kItems - 2]), 2 - kItems);
      EXPECT_FALSE(again->IsValidUID(uids[3]));
    }
  }
}

// Rows are handed over in runs of a few hundred kilobytes; objects keep the bytes a save
// wrote for them. Every save of a document of many such runs reads back row for row, also
// when the rows in memory after a save go into the next file unchanged.
TEST_F(DataBaseTest, RowsOfManyHandOversReadBackAfterEveryKindOfSave) {
  const std::string long_(900, 'x');
  std::vector<UID> uids;
  DBPtr db = NewDB();
  for (int32 v = 0; v < 1200; ++v) {
    uids.push_back(MakeItem(db.get(), v, kLabeledItemBoss));
    Get<ILabel>(db.get(), uids.back())->Set(std::to_string(v) + long_);
  }
  // Values are v * times, but the changed one's is -1; lists and labels as made.
  auto check = [&](IDataBase* in, int32 times, int32 changed, const char* what) {
    for (int32 v = 0; v < static_cast<int32>(uids.size()); ++v) {
      ASSERT_EQ(ValueOf(in, uids[v]), v == changed ? -1 : v * times) << what << " " << v;
      ASSERT_EQ(Get<ILabel>(in, uids[v])->Get(), std::to_string(v) + long_) << what << " " << v;
      ASSERT_EQ(Get<IList>(in, uids[v])->Items(), std::vector<int32>{v * 10}) << what << " " << v;
    }
  };
  const fs::path saved = folder / "many.vldoc";
  const fs::path copied = folder / "many-copy.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(saved), kFalse), kSuccess);
  Get<IValue>(db.get(), uids[5])->Set(-1);  // the rest goes from memory as the save left it
  ASSERT_EQ(db->SaveAs(VlFile(copied), kTrue), kSuccess);
  check(OpenDB(copied).get(), 1, 5, "copy after save as");
  check(db.get(), 1, 5, "in memory");
  db.reset();
  // Every object changed and saved into its own file, then one more changed and copied.
  db = OpenDB(saved);
  for (int32 v = 0; v < static_cast<int32>(uids.size()); ++v) Get<IValue>(db.get(), uids[v])->Set(v * 2);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  Get<IValue>(db.get(), uids[7])->Set(-1);
  fs::remove(copied);
  ASSERT_EQ(db->SaveAs(VlFile(copied), kTrue), kSuccess);
  check(OpenDB(copied).get(), 2, 7, "copy after save");
  db.reset();
  check(OpenDB(saved).get(), 2, -2, "saved");
}

// A file whose damaged tree answers rows out of order (found by the fuzzer): a walk of its
// UIDs still ends, each UID after the one before.
TEST_F(DataBaseTest, AWalkOfAFileWhoseTreeAnswersOutOfOrderEnds) {
  const fs::path path = folder / "out-of-order.vldoc";
  fs::copy_file(fs::path(VELLORA_SOURCE_DIR) / "fuzz/corpus/database_file/rows_out_of_order.vldoc", path);
  DBPtr db = OpenDB(path);
  std::size_t steps = 0;
  for (UID u = db->GetFirstUID(), last = kInvalidUID; u != kInvalidUID; last = u, u = db->GetNextUID(u)) {
    ASSERT_GT(u.Get(), last.Get());
    ASSERT_LE(++steps, std::size_t(db->GetUIDBound()));
  }
  EXPECT_GT(steps, 0u);
}

// An original reads its rows as they are used, holding the file's shared lock from a read
// until it next writes the file: no other writer changes it meanwhile. Should one change it
// when it is let go all the same, the rows not read yet are refused rather than mixed into
// the state it opened; its own saves make the file its state again.
TEST_F(DataBaseTest, RowsOfAFileChangedByAnotherWriterAreRefusedNotMixedIn) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  const char* change = "UPDATE meta SET value = value + 1 WHERE key = 'generation'";
  DBPtr db = OpenDB(path);
  Get<IValue>(db.get(), uids[0])->Set(10);
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 2);
  EXPECT_EQ(RawExec(path, change), SQLITE_BUSY);
  ASSERT_EQ(SaveInPlace(&*db), kSuccess);
  ErrorUtils::RvClearGlobalError();
  ASSERT_EQ(RawExec(path, change), SQLITE_OK);  // before its next read
  EXPECT_EQ(db->Instantiate(uids[2], kValueIID), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kDBObjectDataError);
  EXPECT_EQ(db->GetErrorRecord()->fUID, uids[2]);
  EXPECT_EQ(ValueOf(db.get(), uids[1]), 2);  // read before: still there
  DBPtr again = OpenDB(path);
  EXPECT_EQ(ValueOf(again.get(), uids[0]), 10);
}

// Another process holding a document open: while it reads, its file's shared lock keeps
// writers out; once it lets go (a session does between lines), a writer gets in.
TEST_F(DataBaseTest, AnotherProcessReadingADocumentKeepsWritersOutUntilItLetsGo) {
  std::vector<UID> uids;
  const fs::path path = SavedFile(&uids);
  const char* change = "UPDATE meta SET value = value + 1 WHERE key = 'generation'";
  for (const bool letGo : {false, true}) {
    quiretest::HoldingChild reader([&] {
      IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
      if (db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) return false;
      InterfacePtr<IValue> value = Get<IValue>(db, uids[2]);
      if (!value || value->Get() != 3) return false;
      if (letGo) vlhost::LetDataBaseFilesGo();
      return true;
    });
    ASSERT_TRUE(reader.Held()) << letGo;
    EXPECT_EQ(RawExec(path, change), letGo ? SQLITE_OK : SQLITE_BUSY) << letGo;
  }
}

}  // namespace
