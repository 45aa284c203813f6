// The application's registry of open documents: counting, finding, closing, the two
// database settings applied to every document, and the open-document counters.
#include "DocumentList.h"

#include <algorithm>
#include <atomic>

#include "documents/IDocument.h"
#include "documents/IRecoveryList.h"
#include "documents/IRvLockFileData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CAlert.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IAutoUndoSequence.h"
#include "vellora/IDataBaseClosing.h"
#include "vellora/IDocumentListHooks.h"
#include "vellora/IDocumentTasks.h"
#include "vellora/IGlobalErrorState.h"
#include "vellora/IMemoryPurgeCallbacks.h"
#include "vellora/ISession.h"
#include "vellora/PerformanceStats.h"
#include "vellora/UIDRef.h"

namespace {

constexpr ImplementationID kDocumentListImpl{0xe01};

constexpr uint32 kOpenDocumentCountMetric = 0x16301;
constexpr uint32 kMaximumOpenDocumentCountMetric = 0x16302;

// Atomic so that the host may read or reset them from any thread.
std::atomic<uint64> gOpenDocumentCount{0};
std::atomic<uint64> gMaximumOpenDocumentCount{0};

uint64 ReadCounter(int32 kind, void*, uint32 metricID) {
  std::atomic<uint64>* value = metricID == kOpenDocumentCountMetric          ? &gOpenDocumentCount
                               : metricID == kMaximumOpenDocumentCountMetric ? &gMaximumOpenDocumentCount
                                                                             : nullptr;
  // An ID that matches neither metric reads as zero, and a reset request for it changes nothing.
  if (!value) return 0;
  // A reset falls through to the load, so it normally answers 0. With three documents open, the
  // open count then reads 0 until NoteCount next stores the real size of the list.
  if (kind == PerformanceStats::kResetCounter) value->store(0);
  return value->load();
}

// Registered while the library is loaded.
struct OpenDocumentCounters {
  OpenDocumentCounters()
      : open(PerformanceStats::RegisterCounter(kOpenDocumentCountMetric, &ReadCounter, nullptr,
                                               "Open document count",
                                               "Number of Vellora documents currently open")),
        maximum(PerformanceStats::RegisterCounter(kMaximumOpenDocumentCountMetric, &ReadCounter, nullptr,
                                                  "Maximum open document count",
                                                  "Maximum number of Vellora Documents opened")) {}
  ~OpenDocumentCounters() {
    PerformanceStats::DeRegisterCounter(open);
    PerformanceStats::DeRegisterCounter(maximum);
  }
  // Handles from RegisterCounter, kept for the deregistration in the destructor.
  int32 open;
  int32 maximum;
};
OpenDocumentCounters gCounters;

IDataBase* DataBaseOf(const IDocument* document) { return document ? ::GetDataBase(document) : nullptr; }

bool SameFile(const VlFile& a, const VlFile& b) { return FileUtils::IsEqual(a, b) != kFalse; }

template <class T>
T* QuerySessionInterface() {
  // The interface comes with a reference, which the callers hand to an InterfacePtr. Without a
  // session the result is null, so each caller tests it before use.
  ISession* session = GetExecutionContextSession();
  return session ? static_cast<T*>(session->QueryInterface(T::kDefaultIID)) : nullptr;
}

// The void pointer must have started as an IDocumentList*, because the cast back is valid for that
// type alone. RegisterOpenDoc converts the list to it before passing it on.
void OptionAHook(int32 value, void* list) { static_cast<IDocumentList*>(list)->SetAllDataBasesOptionA(value); }
void OptionBHook(int32 value, void* list) { static_cast<IDocumentList*>(list)->SetAllDataBasesOptionB(value); }

// Work still running for the document hears of the close before the database goes. This
// host runs no such work, so there is no document-task object to tell yet; whatever is
// told runs with the caller's error state kept.
// Work still running for the document hears of it before it goes.
void NotifyDocumentTasks(IDataBase* db) {
  GlobalErrorStatePreserver preserve;
  InterfacePtr<IDocumentTaskNotify> tasks(QuerySessionInterface<IDocumentTaskNotify>());
  if (tasks) tasks->NotifyDocument(UIDRef(db, db->GetRootUID()));
}

// The session workspace hears of the database before it is destroyed.
void TellWorkspaceClosing(IDataBase* db) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IWorkspaceDataBaseClosing> closing(workspace, UseDefaultIID{});
  if (closing) closing->DataBaseClosing(db, 0);
}

// The session's clean-up object hears of it after, by its address alone.
void CleanUpAfter(const void* key) {
  InterfacePtr<ISessionCleanup> cleanup(QuerySessionInterface<ISessionCleanup>());
  if (cleanup) cleanup->CleanUp(key);
}

}  // namespace

DocumentList::DocumentList(IRvUnknown* boss) : fBoss(boss) { fDocuments.reserve(3); }

// Documents still open when the application goes are let go without the close steps
// that tell the recovery list and delete the lock file.
DocumentList::~DocumentList() {
  while (!fDocuments.empty()) {
    // Newest first, and off the list before the release, so the list never holds a pointer to a
    // document that may be gone.
    IDocument* document = fDocuments.back();
    fDocuments.pop_back();
    // Fetched while the document still exists, since the release below may destroy it and the
    // database has to outlive it.
    IDataBase* db = DataBaseOf(document);
    document->MarkClosed();
    document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
  NoteCount();
  // The hooks carry this list's address and would call into a destroyed object if they stayed
  // installed.
  if (fHooksInstalled) RemoveHooks();
}

DocumentList* DocumentList::From(IDocumentList* list) {
  // The interface alone does not prove the class behind it, so the implementation ID is compared
  // before the downcast.
  if (!list || GetImplementationID(list, kDocumentListIID) != kDocumentListImpl) return nullptr;
  return static_cast<DocumentList*>(list);
}

IRvUnknown* DocumentList::QueryInterface(RvIID iid) const { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }

// The list has no count of its own: its references are those of the boss it belongs to. Without a
// boss, counting does nothing and QueryInterface answers null.
void DocumentList::AddRef() const {
  if (fBoss) fBoss->AddRef();
}

void DocumentList::Release() const {
  if (fBoss) fBoss->Release();
}

namespace {
// Looked up anew for each call and not kept. A null result means there are no hooks, and the
// callers carry on without them.
InterfacePtr<IDocumentListHooks> QueryHooks() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<IDocumentListHooks>(workspace, UseDefaultIID());
}
}  // namespace

int32 DocumentList::GetDocCount(bool16 flush) {
  // Flushed before the size is read, so a document the flush adds or removes is reflected in the
  // answer.
  if (flush)
    if (InterfacePtr<IDocumentListHooks> hooks = QueryHooks()) hooks->Flush();
  return static_cast<int32>(fDocuments.size());
}

IDocument* DocumentList::GetNthDoc(int32 index) const {
  // With three documents the valid indexes are 0 to 2; anything else answers null. The pointer
  // returned carries no added reference.
  if (index < 0 || index >= static_cast<int32>(fDocuments.size())) return nullptr;
  return fDocuments[static_cast<size_t>(index)];
}

IDocument* DocumentList::FindDocByFile(const VlFile& file) const {
  // Searched from the newest to the oldest, so when two documents match, the one registered last
  // wins. A document without a database or a file never matches.
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it) {
    IDataBase* db = DataBaseOf(*it);
    const VlFile* own = db ? db->GetSysFile() : nullptr;
    if (own && SameFile(*own, file)) return *it;
  }
  return nullptr;
}

IDocument* DocumentList::FindDocByDataBase(IDataBase* db) const {
  if (!db) return nullptr;
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it)
    if (DataBaseOf(*it) == db) return *it;
  return nullptr;
}

IDocument* DocumentList::FindVisibleDocByFile(const VlFile& file) const {
  InterfacePtr<IDocumentListHooks> hooks = QueryHooks();
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it) {
    // Without hooks nothing is known to be hidden, and every document takes part in the search.
    if (hooks && hooks->IsHidden(*it)) continue;
    IDataBase* db = DataBaseOf(*it);
    // Compares the source file, where FindDocByFile compares the database's own file, so the two
    // searches can answer differently for the same argument.
    const VlFile* source = db ? db->GetSourceFile() : nullptr;
    if (source && SameFile(*source, file)) return *it;
  }
  return nullptr;
}

// OpenDoc: DocumentListOpen.cpp. NewDoc, AdoptOpenDataBase, NewDocFromFile: DocumentListNew.cpp.

void DocumentList::CloseDoc(IDocument* document) { Close(document, true); }

// Skips the recovery list and the lock file. The task notice, the unregistering and the
// destruction of the database still take place.
void DocumentList::CloseDocSilently(IDocument* document) { Close(document, false); }

void DocumentList::CloseAllDocs() {
  // Counts down by index because closing one document may take others off the list. If closing the
  // fifth also removes the fourth and the third, two remain: 4 and 3 fail the size test and the
  // loop resumes at 2.
  for (size_t i = fDocuments.size(); i > 0; --i)
    if (i <= fDocuments.size()) CloseDoc(fDocuments[i - 1]);
}

void DocumentList::SetAllDataBasesOptionA(int32 value) {
  // The walk holds an iterator into the list, so setting the option must not open or close a
  // document.
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it)
    if (IDataBase* db = DataBaseOf(*it)) db->SetOptionA(value);
}

void DocumentList::SetAllDataBasesOptionB(int32 value) {
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it)
    if (IDataBase* db = DataBaseOf(*it)) db->SetOptionB(value);
}

void DocumentList::RegisterOpenDoc(IDocument* document) {
  if (!document) return;
  // The caller gives up its reference in every case. For a document already listed the surplus one
  // is released here, which keeps the list at one reference per entry.
  if (IsRegistered(document)) {
    document->Release();
    return;
  }
  // Installed with the first document. If the callback service is not there, the flag stays 0 and
  // the next registration tries again.
  if (!fHooksInstalled) {
    InterfacePtr<IMemoryPurgeCallbacks> hooks(QuerySessionInterface<IMemoryPurgeCallbacks>());
    if (hooks) {
      hooks->AddDataBaseOptionAHook(&OptionAHook, static_cast<IDocumentList*>(this));
      hooks->AddDataBaseOptionBHook(&OptionBHook, static_cast<IDocumentList*>(this));
      fHooksInstalled = 1;
    }
  }
  fDocuments.push_back(document);
  NoteCount();
}

void DocumentList::UnregisterOpenDoc(IDocument* document) {
  if (!document) return;
  auto it = std::find(fDocuments.begin(), fDocuments.end(), document);
  if (it != fDocuments.end()) {
    fDocuments.erase(it);
    NoteCount();
  }
  // Released after the erase, so no entry is left pointing at a document this may destroy. The
  // caller must not use the pointer afterwards unless it holds another reference.
  document->Release();
  // The hooks go with the last document; the next registration installs them again.
  if (fHooksInstalled && fDocuments.empty()) RemoveHooks();
}

void DocumentList::RemoveHooks() {
  InterfacePtr<IMemoryPurgeCallbacks> hooks(QuerySessionInterface<IMemoryPurgeCallbacks>());
  // The flag stays set when the service cannot be reached, so it goes on saying that the hooks
  // were not removed.
  if (!hooks) return;
  // The function and list pointer are the same pair that RegisterOpenDoc passed in.
  hooks->RemoveDataBaseOptionAHook(&OptionAHook, static_cast<IDocumentList*>(this));
  hooks->RemoveDataBaseOptionBHook(&OptionBHook, static_cast<IDocumentList*>(this));
  fHooksInstalled = 0;
}

void DocumentList::ShowGlobalErrorAlert(bool16 asWarning) {
  InterfacePtr<IGlobalErrorState> state(QuerySessionInterface<IGlobalErrorState>());
  if (!state || state->GetErrorCode() == kSuccess) return;
  const RvString message = state->GetErrorMessage();
  if (!message.IsEmpty()) {
    // Message and code are copied before the state is cleared, and the state is cleared before the
    // alert, so the alert runs with no error pending.
    const ErrorCode code = state->GetErrorCode();
    state->ClearError();
    if (asWarning)
      CAlert::WarningAlert(message, UIDRef::gNull, code);
    else
      CAlert::ErrorAlert(message, UIDRef::gNull, code);
  }
  // Also reached for an error without a message, which is dropped silently, and it clears whatever
  // the alert itself left behind.
  state->ClearError();
}

bool16 DocumentList::IsRegistered(const IDocument* document) const {
  return std::find(fDocuments.begin(), fDocuments.end(), document) != fDocuments.end() ? kTrue : kFalse;
}

// A document that is not registered is left alone: its reference is not the list's to
// release, nor its database the list's to destroy.
void DocumentList::Close(IDocument* document, bool withRecoveryAndLock) {
  if (!document || !IsRegistered(document)) return;
  if (withRecoveryAndLock) {
    InterfacePtr<IRecoveryList> recovery(QuerySessionInterface<IRecoveryList>());
    if (recovery) recovery->RemoveDocument(document);
  }
  // Kept in a local because UnregisterOpenDoc may destroy the document, while the database is
  // needed until the end.
  IDataBase* db = DataBaseOf(document);
  if (db) {
    // The tasks are told inside an undo sequence; when none can be begun, they are not told.
    if (IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db)) {
      NotifyDocumentTasks(db);
      CmdUtils::EndAutoUndoSequence(sequence);
    }
  }
  document->MarkClosed();
  if (withRecoveryAndLock) {
    // The lock is reached through the document, so this has to come before UnregisterOpenDoc. The
    // lock is closed first and then deleted.
    InterfacePtr<IRvLockFileData> lockData(document, UseDefaultIID{});
    if (IRvLockFile* lock = lockData ? lockData->GetLockFile() : nullptr) {
      lock->Close();
      lock->Delete();
    }
  }
  UnregisterOpenDoc(document);
  if (!db) return;
  // The workspace receives a database that still exists, so this must stay ahead of
  // DeleteDataBase.
  TellWorkspaceClosing(db);
  // Once the database is deleted, the address serves as a key and must not be dereferenced.
  const void* key = db;
  DBUtils::DeleteDataBase(db);
  CleanUpAfter(key);
}

void DocumentList::NoteCount() {
  const uint64 count = fDocuments.size();
  gOpenDocumentCount.store(count);
  uint64 maximum = gMaximumOpenDocumentCount.load();
  // A failed exchange reloads maximum with the current value, so the loop ends as soon as the
  // stored maximum is at least count. Going from three documents to four raises a maximum of 3 to
  // 4; closing one leaves it at 4.
  while (count > maximum && !gMaximumOpenDocumentCount.compare_exchange_weak(maximum, count)) {
  }
}

QUIRE_IMPLEMENTATION(DocumentList, kDocumentListImpl);
