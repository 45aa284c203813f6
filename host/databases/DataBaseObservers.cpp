// The observers of a database and its mini-save timer: the notifications it sends, and
// when its recovery data is next due.
#include <algorithm>

#include "DataBase.h"
#include "DataBaseRegistry.h"
#include "vellora/CDatabaseObserver.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Services.h"

namespace vlhost {

// Looks once per content for an observer on the root object. Without content or a root the flag
// stays clear and a later call tries again. It is set before Instantiate, so a call that comes
// back here from there returns at once.
void DataBase::FindRootObserver() {
  if (fRootObserverLooked || !fHasContent || fMeta.root == 0) return;
  fRootObserverLooked = true;
  auto* own = static_cast<IDatabaseObserver*>(Instantiate(GetRootUID(), kDatabaseObserverIID));
  if (!own) return;
  // Put first, so it is told before the added ones. The own mark means the reference from
  // Instantiate is held here until ReleaseObservers.
  fObservers.insert(fObservers.begin(), {own, true});
  own->AttachedTo(this);
}

// Null and an observer already in the list are ignored. No reference is taken, so the caller has
// to keep the observer alive until it is removed.
void DataBase::AddObserver(IDatabaseObserver* observer) {
  if (!observer) return;
  for (const AttachedObserver& attached : fObservers)
    if (attached.observer == observer) return;
  fObservers.push_back({observer, false});
  observer->AttachedTo(this);
}

void DataBase::RemoveObserver(IDatabaseObserver* observer) {
  // The root's own observer stays even if it is named here, as its reference still has to be
  // released.
  std::erase_if(fObservers, [&](const AttachedObserver& a) { return !a.own && a.observer == observer; });
}

std::vector<IDatabaseObserver*> DataBase::Observers() {
  FindRootObserver();
  std::vector<IDatabaseObserver*> observers;
  for (const AttachedObserver& attached : fObservers) observers.push_back(attached.observer);
  return observers;
}

// The list is emptied before the releases, so code run by them finds no observer that is going
// away. Clearing the flag lets the root of the next content be looked up.
void DataBase::ReleaseObservers() {
  std::vector<AttachedObserver> observers = std::move(fObservers);
  fObservers.clear();
  for (const AttachedObserver& attached : observers)
    if (attached.own) attached.observer->Release();
  fRootObserverLooked = false;
}

// An observer may stop observing while it is told: the list is copied first.
void DataBase::Notify(ObserverEvent event) {
  // Undo, redo and rollback send nothing.
  if (fApplying) return;
  // Opening and closing go to observers that want file notifications; saving and reverting go to
  // those that want save notifications.
  const int32 wanted = event == kAfterOpenEvent || event == kBeforeCloseEvent ? IDatabaseObserver::kFileNotifications
                                                                            : IDatabaseObserver::kSaveNotifications;
  for (IDatabaseObserver* observer : Observers()) {
    if (!(observer->GetNotificationFlags() & wanted)) continue;
    switch (event) {
      case kAfterOpenEvent:
        observer->AfterOpenNotification();
        break;
      case kBeforeSaveEvent:
        observer->BeforeSaveNotification();
        break;
      case kAfterSaveEvent:
        observer->AfterSaveNotification();
        break;
      case kBeforeRevertEvent:
        observer->BeforeRevertNotification();
        break;
      case kBeforeCloseEvent:
        observer->BeforeCloseNotification();
        break;
    }
  }
}

void DataBase::NotifyBeforeRevert() { Notify(kBeforeRevertEvent); }

// Deletions replayed by undo or redo are not told.
void DataBase::NotifyDeleted(UID uid, ClassID cls) {
  if (fApplying) return;
  for (IDatabaseObserver* observer : Observers())
    if (observer->GetNotificationFlags() & IDatabaseObserver::kObjectNotifications)
      observer->DeleteUIDNotification(uid, cls);
}

// --- the mini-save timer ----------------------------------------------------------------

std::optional<int64> DataBase::MiniSaveDeadline() const {
  // No value means nothing is due: recovery is off, the interval is not positive, or there is no
  // unsaved change.
  if (!fWithRecovery || !fHasContent || fMiniSaveInterval <= 0 || !fModified || !fUnsavedSince) return std::nullopt;
  // Written already as the content stands: due again only after another change.
  if (fRecoveryWritten && fState == fRecoveredState) return std::nullopt;
  // The interval is in milliseconds and the clock in microseconds: 30000 is due 30000000 after
  // fUnsavedSince. The cast comes before the multiplication, so a long interval such as 3000000
  // does not overflow 32 bits.
  return *fUnsavedSince + int64(fMiniSaveInterval) * 1000;
}

// Writes nothing while a step is open, when the content is half changed. The deadline stays in the
// past, so the first call after the step does it.
bool DataBase::RunMiniSave() {
  const std::optional<int64> due = MiniSaveDeadline();
  if (!due || fStepDepth > 0 || ClockMonotonicMicroseconds() < *due) return false;
  const bool written = WriteRecoveryData() == kSuccess;
  // Due again after another interval, also when nothing could be written (no recovery
  // folder, a full disk): never at every turn of the loop.
  fUnsavedSince = ClockMonotonicMicroseconds();
  // A failed background save must not leave an error for whatever the user does next.
  if (!written) ClearErrorRecord();
  return written;
}

// The earliest deadline of the open databases: 900 and 700 give 700. Without one there is nothing
// to wait for.
std::optional<int64> NextMiniSaveDeadline() {
  std::optional<int64> next;
  for (IDataBase* db : OpenDataBases())
    if (DataBase* host = DataBase::From(db))
      if (std::optional<int64> due = host->MiniSaveDeadline(); due && (!next || *due < *next)) next = due;
  return next;
}

// Goes through a copy of the open list, so opening or closing a database meanwhile does not upset
// the loop. Failed saves are not counted.
int32 RunDueMiniSaves() {
  int32 written = 0;
  for (IDataBase* db : OpenDataBases()) {
    DataBase* host = DataBase::From(db);
    if (host && host->RunMiniSave()) ++written;
  }
  return written;
}

void LetDataBaseFilesGo() {
  for (IDataBase* db : OpenDataBases())
    if (DataBase* host = DataBase::From(db)) host->LetFileGo();
}

void ReadFileInPlace(IDataBase* db) {
  if (DataBase* own = DataBase::From(db)) own->ReadInPlace();
}

void KeepRecoveryDataOnClose(IDataBase* db) {
  if (DataBase* host = DataBase::From(db)) host->KeepRecoveryDataOnClose();
}

void AddDataBaseObserver(IDataBase* db, IDatabaseObserver* observer) {
  if (DataBase* host = DataBase::From(db)) host->AddObserver(observer);
}

void RemoveDataBaseObserver(IDataBase* db, IDatabaseObserver* observer) {
  if (DataBase* host = DataBase::From(db)) host->RemoveObserver(observer);
}

void NotifyBeforeRevert(IDataBase* db) {
  if (DataBase* host = DataBase::From(db)) host->NotifyBeforeRevert();
}

// A database that is not a DataBase of this host gives an empty list.
std::vector<IDatabaseObserver*> GetDataBaseObservers(IDataBase* db) {
  DataBase* host = DataBase::From(db);
  return host ? host->Observers() : std::vector<IDatabaseObserver*>();
}

}  // namespace vlhost
