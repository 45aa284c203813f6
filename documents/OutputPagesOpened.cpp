// The documents output lists open on each thread, and the keys by which output lists
// name databases, dropped when those databases close.
#include "OutputPagesOpened.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <mutex>
#include <unordered_map>

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "documents/IRecoveryList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IFileErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/Q7Vector.h"
#include "vellora/VlThreading.h"

namespace {

constexpr const char* kMissingFileMessage =
    "^1 is either missing or can't be opened. The print job has been cancelled. Please update this file and try "
    "again.";
// Below this many free databases a job closes what it opened before it opens more.
constexpr int32 kFewDataBasesLeft = 4;
constexpr int32 kMostRoomPasses = 5;
constexpr int32 kOutputUndoSupport = 1;

// Keys of the databases output lists have seen, while they are open. The close callback
// may come from any thread, hence the lock; nothing is called out while it is held.
class DataBaseKeys {
 public:
  DataBaseKeys() : fToken(DBUtils::AddCloseCallback(&DataBaseKeys::Closing, this)) {}
  ~DataBaseKeys() { DBUtils::RemoveCloseCallback(fToken); }
  DataBaseKeys(const DataBaseKeys&) = delete;
  DataBaseKeys& operator=(const DataBaseKeys&) = delete;

  OutputDataBaseKey KeyOf(IDataBase* db) {
    if (!db) return kNoOutputDataBase;
    std::lock_guard lock(fMutex);
    auto [it, made] = fKeys.try_emplace(db, fNext);
    if (made) fDataBases.emplace(fNext++, db);
    return it->second;
  }

  OutputDataBaseKey Find(const IDataBase* db) {
    std::lock_guard lock(fMutex);
    auto it = fKeys.find(const_cast<IDataBase*>(db));
    return it == fKeys.end() ? kNoOutputDataBase : it->second;
  }

  IDataBase* DataBaseOf(OutputDataBaseKey key) {
    if (key == kNoOutputDataBase) return nullptr;
    std::lock_guard lock(fMutex);
    auto it = fDataBases.find(key);
    return it == fDataBases.end() ? nullptr : it->second;
  }

 private:
  static void Closing(IDataBase* db, void* self) { static_cast<DataBaseKeys*>(self)->Forget(db); }

  void Forget(IDataBase* db) {
    std::lock_guard lock(fMutex);
    auto it = fKeys.find(db);
    if (it == fKeys.end()) return;
    fDataBases.erase(it->second);
    fKeys.erase(it);
  }

  std::mutex fMutex;
  std::unordered_map<IDataBase*, OutputDataBaseKey> fKeys;
  std::unordered_map<OutputDataBaseKey, IDataBase*> fDataBases;
  OutputDataBaseKey fNext = 1;
  int32 fToken;
};
DataBaseKeys gKeys;

// Per thread: the nesting count, and the keys of the databases opened for output,
// oldest first.
using OpenedList = Q7Vector<OutputDataBaseKey>;
struct UseCountKey {
  UseCountKey() : key(VlThreading::PublicThreadLocalStorageAllocKey()) {}
  ~UseCountKey() { VlThreading::PublicThreadLocalStorageRealeaseKey(key); }
  VlThreading::TLSKey key;
};
UseCountKey gOutputUseCount;
ThreadLocalSmartPointerKey<boost::shared_ptr<OpenedList>> gOutputDataBaseList;

int64 UseCount() {
  return static_cast<int64>(VlThreading::PublicThreadLocalStorageGet(gOutputUseCount.key, 0));
}

void SetUseCount(int64 count) {
  VlThreading::PublicThreadLocalStorageSet(gOutputUseCount.key, static_cast<uint64>(count));
}

// The thread's list, made on first use when asked to; the caller's copy keeps it alive
// while documents close.
boost::shared_ptr<OpenedList> ThreadList(bool make) {
  boost::shared_ptr<OpenedList> list = gOutputDataBaseList.Get();
  if (list || !make) return list;
  list = boost::shared_ptr<OpenedList>(new OpenedList);
  gOutputDataBaseList.Set(list);
  return list;
}

// Databases that closed meanwhile leave the list.
void DropClosed(OpenedList& list) {
  std::erase_if(list, [](OutputDataBaseKey key) { return OutputDataBaseOf(key) == nullptr; });
}

IDocument* FindOpenDocument(const IDocumentList& documents, const IDataBase* db) {
  auto& list = const_cast<IDocumentList&>(documents);
  for (int32 i = 0, count = list.GetDocCount(kFalse); i < count; ++i)
    if (IDocument* document = list.GetNthDoc(i); document && ::GetDataBase(document) == db) return document;
  return nullptr;
}

void SaveAndClose(IDataBase* db) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  IDocument* found = documents ? FindOpenDocument(*documents, db) : nullptr;
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  if (!found || !utils) return;
  found->AddRef();
  InterfacePtr<IDocument> document(found);
  if (db->IsModified()) utils->SaveDocument(document.get());
  const UIDRef ref = ::GetUIDRef(document.get());
  InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(ref));
  if (handler) handler->Close(ref, Q7::kSuppressUI, 0, IDocFileHandler::kScheduleClose);
}

// Leaves the list without the entry, whether or not a document was found for it.
void CloseAt(OpenedList& list, size_t index) {
  if (index >= list.size()) return;
  GlobalErrorStatePreserver preserve;
  const OutputDataBaseKey key = list[index];
  if (IDataBase* db = OutputDataBaseOf(key)) SaveAndClose(db);
  // Closing may have run other output work on this thread; find the entry again.
  if (auto it = std::find(list.begin(), list.end(), key); it != list.end()) list.erase(it);
}

void ReportMissing(const VlFile& file) {
  Utils<IFileErrorUtils> errors;
  if (errors) errors->ReportMissingFile(file, RvString(kMissingFileMessage));
}

void KeepOpened(IDataBase* db) {
  boost::shared_ptr<OpenedList> list = ThreadList(true);
  const OutputDataBaseKey key = OutputKeyOf(db);
  db->BeginTransaction();
  if (std::find(list->begin(), list->end(), key) == list->end()) list->push_back(key);
  db->EndTransaction();
}

}  // namespace

OutputDataBaseKey OutputKeyOf(IDataBase* db) { return gKeys.KeyOf(db); }

OutputDataBaseKey FindOutputKey(const IDataBase* db) { return db ? gKeys.Find(db) : kNoOutputDataBase; }

IDataBase* OutputDataBaseOf(OutputDataBaseKey key) { return gKeys.DataBaseOf(key); }

void BeginOutputUse() { SetUseCount(UseCount() + 1); }

bool16 EndOutputUse() {
  const int64 count = std::max<int64>(UseCount() - 1, 0);
  SetUseCount(count);
  return count < 1 ? kTrue : kFalse;
}

void CloseAllOpenedForOutput() {
  boost::shared_ptr<OpenedList> list = ThreadList(false);
  if (!list) return;
  DropClosed(*list);
  while (!list->empty()) CloseAt(*list, list->size() - 1);
}

void MakeRoomForOutput(OutputDataBaseKey master) {
  boost::shared_ptr<OpenedList> list = ThreadList(false);
  for (int32 pass = 0; pass < kMostRoomPasses && DBUtils::GetAvailableNewDatabases() <= kFewDataBasesLeft; ++pass) {
    if (!list) continue;
    DropClosed(*list);
    auto oldest = std::find_if(list->begin(), list->end(), [master](OutputDataBaseKey key) { return key != master; });
    if (oldest != list->end()) CloseAt(*list, static_cast<size_t>(oldest - list->begin()));
  }
}

UIDRef OpenForOutput(const VlFile& file, UID uid) {
  Utils<IDocOpenUtils> opener;
  if (!opener) return UIDRef::gNull;
  UIDRef opened(nullptr, kInvalidUID);
  if (opener->OpenDocFile(opened, file, Q7::kSuppressUI, kFalse, 0, kFalse, kOutputUndoSupport) != kSuccess)
    return UIDRef::gNull;
  IDataBase* db = opened.GetDataBase();
  InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(opened.GetUID(), kDocumentIID))
                                      : nullptr);
  if (!document) {
    ReportMissing(file);
    return UIDRef::gNull;
  }
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (recovery) recovery->RemoveDocument(document.get());
  KeepOpened(db);
  return UIDRef(db, uid);
}
