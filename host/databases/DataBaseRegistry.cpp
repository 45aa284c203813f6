// The open databases of the process, their close listeners, making databases, the
// database and UID of a boss, and the PreDirty entry of implementations.
#include "DataBaseRegistry.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "DataBase.h"
#include "vellora/CPersistDontSnapshotInterface.h"
#include "vellora/ChangeRecords.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vlhost/Boss.h"
#include "vlhost/DataBaseHost.h"

namespace vlhost {
namespace {

// Guards the open list, the listeners with their tokens, and the PreDirty recording. It is
// recursive, so a thread that holds it can lock it again.
std::recursive_mutex gMutex;
std::vector<IDataBase*> gOpen;
// Ordered by token, and tokens grow, so listeners run in the order they were added.
std::map<int32, std::function<void(IDataBase*)>> gListeners;
int32 gNextToken = 0;

bool gRecordPreDirty = false;
std::vector<PreDirtyCall> gPreDirtyCalls;

}  // namespace

void NoteDataBaseOpened(IDataBase* db) {
  std::lock_guard lock(gMutex);
  // A database noted twice is listed once.
  if (std::find(gOpen.begin(), gOpen.end(), db) == gOpen.end()) gOpen.push_back(db);
}

// Listeners are copied under the lock and called without it, so they may add or remove listeners
// or use other threads. One removed meanwhile can still be called from the copy. The database
// stays listed while they run and is taken off afterwards. One that is not listed returns at once,
// with no listener told.
void NoteDataBaseClosing(IDataBase* db) {
  std::vector<std::function<void(IDataBase*)>> listeners;
  {
    std::lock_guard lock(gMutex);
    if (std::find(gOpen.begin(), gOpen.end(), db) == gOpen.end()) return;
    for (auto& [token, fn] : gListeners) listeners.push_back(fn);
  }
  for (auto& fn : listeners) fn(db);
  std::lock_guard lock(gMutex);
  gOpen.erase(std::remove(gOpen.begin(), gOpen.end(), db), gOpen.end());
}

DataBaseJournal* GetJournal(IDataBase* db) { return DataBase::From(db); }

std::vector<IDataBase*> OpenDataBases() {
  std::lock_guard lock(gMutex);
  // A copy, which does not follow later openings and closings. Its pointers keep no database
  // alive.
  return gOpen;
}

int32 AddDataBaseCloseListener(std::function<void(IDataBase*)> listener) {
  std::lock_guard lock(gMutex);
  // The first token is 1, so 0 can stand for no listener.
  gListeners[++gNextToken] = std::move(listener);
  return gNextToken;
}

void RemoveDataBaseCloseListener(int32 token) {
  std::lock_guard lock(gMutex);
  gListeners.erase(token);
}

// Switching off drops the calls not yet taken; switching on keeps them.
void RecordPreDirtyCalls(bool on) {
  std::lock_guard lock(gMutex);
  gRecordPreDirty = on;
  if (!on) gPreDirtyCalls.clear();
}

std::vector<PreDirtyCall> TakePreDirtyCalls() {
  std::lock_guard lock(gMutex);
  // Leaves an empty list behind, and recording goes on if it is on.
  return std::exchange(gPreDirtyCalls, {});
}

// Without counting when the object is the boss itself: a kept boss with no references
// would be let go by the query's release.
Boss* BossOf(const IRvUnknown* object) {
  return Boss::FromUnknown(object);
}

}  // namespace vlhost

IDataBase* DBUtils::CreateDataBase(int32 undoSupport, bool16 withRecovery) {
  return new vlhost::DataBase(undoSupport, withRecovery != kFalse);
}

void DBUtils::DeleteDataBase(IDataBase* db) { delete db; }

IDataBase* GetDataBase(const IRvUnknown* object) {
  vlhost::Boss* boss = vlhost::BossOf(object);
  return boss ? boss->GetDataBase() : nullptr;
}

UID GetUID(const IRvUnknown* object) {
  vlhost::Boss* boss = vlhost::BossOf(object);
  return boss ? boss->GetUID() : kInvalidUID;
}

UIDRef GetUIDRef(const IRvUnknown* object) {
  vlhost::Boss* boss = vlhost::BossOf(object);
  // A boss without a database gives the null reference, even if it has a UID.
  return boss && boss->GetDataBase() ? UIDRef(boss->GetDataBase(), boss->GetUID()) : UIDRef::gNull;
}

namespace {

// The common path of both PreDirty entries. An object without a boss is ignored; a boss without a
// DataBase is noted in the recording and goes no further.
void MarkChanged(const IRvUnknown* bossObject, const void* implementation, ImplementationID impl, bool16 modified,
                 bool snapshot) {
  vlhost::Boss* boss = vlhost::BossOf(bossObject);
  if (!boss) return;
  // Callers may pass just the address of the implementation. It is compared with those the boss
  // has created. Without a match the ID stays invalid, which stands for the row as a whole.
  if (!impl.IsValid() && implementation)
    for (ImplementationID live : boss->GetCreatedImplementations())
      if (boss->FindImplementation(live) == implementation) impl = live;
  vlhost::DataBase* db = vlhost::DataBase::From(boss->GetDataBase());
  {
    std::lock_guard lock(vlhost::gMutex);
    // The lock ends with this block, so the database does its work without it.
    if (vlhost::gRecordPreDirty)
      vlhost::gPreDirtyCalls.push_back({boss, boss->GetUID(), impl, modified, db != nullptr});
  }
  if (!db) return;
  if (snapshot)
    db->PreDirty(boss->GetUID(), impl, modified);
  else
    db->PreDirtyWithoutSnapshot(boss->GetUID(), impl, modified);
}

}  // namespace

void PreDirty(const IRvUnknown* bossObject, const void* implementation, ImplementationID impl, bool16 modified) {
  MarkChanged(bossObject, implementation, impl, modified, true);
}

void PreDirtyWithoutSnapshot(const IRvUnknown* bossObject, const void* implementation, ImplementationID impl,
                             bool16 modified) {
  MarkChanged(bossObject, implementation, impl, modified, false);
}

namespace vlhost {
namespace {
std::atomic<bool> gChangeRecordsEnabled{true};
}  // namespace
// One switch for the whole process. Off, WantsRecord refuses and changes are kept as
// before-images. It is atomic, so it is read without gMutex.
void SetChangeRecordsEnabled(bool enabled) { gChangeRecordsEnabled = enabled; }
bool ChangeRecordsEnabled() { return gChangeRecordsEnabled; }
}  // namespace vlhost

namespace {

// The boss, its database and the implementation's ID, found as MarkChanged finds them.
vlhost::DataBase* RecordTarget(const IRvUnknown* bossObject, const void* implementation, ImplementationID& impl,
                               vlhost::Boss*& boss) {
  // Boss and ID are handed back even when the boss has no DataBase and the result is null. A
  // result that is not null means the boss is set, and the callers rely on that.
  boss = vlhost::BossOf(bossObject);
  if (!boss) return nullptr;
  if (!impl.IsValid() && implementation)
    for (ImplementationID live : boss->GetCreatedImplementations())
      if (boss->FindImplementation(live) == implementation) impl = live;
  return vlhost::DataBase::From(boss->GetDataBase());
}

}  // namespace

// Raised by undo, redo and rollback. Rolling back open steps raises it more than once, as that
// goes through Undo too, so compare two values for a difference instead of counting operations by
// it.
uint64 CountJournalReplays(IDataBase* db) {
  vlhost::DataBase* host = vlhost::DataBase::From(db);
  return host ? host->CountReplays() : 0;
}

// Lets an implementation ask before it goes to the cost of building a record.
bool16 WantsChangeRecord(const IRvUnknown* bossObject, const void* implementation, ImplementationID impl) {
  vlhost::Boss* boss = nullptr;
  vlhost::DataBase* db = RecordTarget(bossObject, implementation, impl, boss);
  return db && db->WantsRecord(boss->GetUID(), impl) ? kTrue : kFalse;
}

void RecordChange(const IRvUnknown* bossObject, const void* implementation, ImplementationID impl,
                  std::unique_ptr<ChangeRecord> record, bool16 modified) {
  vlhost::Boss* boss = nullptr;
  vlhost::DataBase* db = RecordTarget(bossObject, implementation, impl, boss);
  // Without a database or a record the change is handled as a plain PreDirty. An ID that
  // RecordTarget found is passed along, so it is not searched for again.
  if (!db || !record) {
    MarkChanged(bossObject, implementation, impl, modified, true);
    return;
  }
  {
    std::lock_guard lock(vlhost::gMutex);
    // The last value is true because db was tested above. The lock is released before Record, as
    // in MarkChanged.
    if (vlhost::gRecordPreDirty) vlhost::gPreDirtyCalls.push_back({boss, boss->GetUID(), impl, modified, true});
  }
  db->Record(boss->GetUID(), impl, std::move(record), modified);
}
