// New documents, documents from a file's content and adopted databases.
//
// Each path owns what it made until the document is registered, and a failure takes
// back every step it had reached: the recovery entry, the registration, the observer,
// the transaction and the database, so nothing of the attempt is left.
#include "documents/DocumentList.h"

#include <utility>

#include "DocumentSaveErrors.h"
#include "DocumentSaveProgress.h"
#include "SetDocNameCmd.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocument.h"
#include "documents/IDocumentLog.h"
#include "documents/IDocumentUIActions.h"
#include "documents/IFileList.h"
#include "documents/IRecoveryList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IConversionBracket.h"
#include "vellora/FileUtils.h"
#include "vellora/IClassIDData.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IObserver.h"
#include "vellora/ISubject.h"
#include "vellora/MFileUtility.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/ProgressBar.h"

namespace {

// Failure codes of NewDocFromFile before its error is reported.
constexpr ErrorCode kNoFailure = 0;
// These codes share the failure variable with results from database calls and the global error
// code, so a failure need not be one of the values listed here.
constexpr ErrorCode kFailureCancelled = 1;
constexpr ErrorCode kFailureNoDataBase = 3;
constexpr ErrorCode kFailureNoFile = 6;

// Position of the creation bar once the content is read and checked.
constexpr int32 kContentCheckedPosition = 120;

// Several steps below return nothing that is checked. Their errors are noticed through this global
// state, which is why it is tested again after each group of steps.
bool ErrorPending() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

// Any nonzero undoSupport selects 2, and zero selects 1.
IDataBase* MakeDataBase(int32 undoSupport) { return DBUtils::CreateDataBase(undoSupport ? 2 : 1, kTrue); }

template <class T>
T* QuerySessionInterface() {
  ISession* session = GetExecutionContextSession();
  return session ? static_cast<T*>(session->QueryInterface(T::kDefaultIID)) : nullptr;
}

// The document is the IDocument interface of the database's root object, so a database without a
// root gives null. The reference belongs to the caller until RegisterOpenDoc takes it over.
IDocument* InstantiateDocument(IDataBase* db) {
  const UID root = db->GetRootUID();
  return root == kInvalidUID ? nullptr : static_cast<IDocument*>(db->Instantiate(root, kDocumentIID));
}

// Null when the root, its access interface or the manager itself is missing; NewDocFromFile treats
// all three as a failure.
IContentMgr* QueryContentMgr(IDataBase* db) {
  const UID root = db->GetRootUID();
  if (root == kInvalidUID) return nullptr;
  InterfacePtr<IContentMgrAccess> access(static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)));
  return access ? access->QueryContentMgr() : nullptr;
}

// Same rule as opening: a locale whose feature set has the product byte 0xff or 0x02
// makes documents copies of their files.
bool LocaleMakesCopies() {
  // The mask keeps the high byte: 0x0213 becomes 0x0200 and makes copies, 0x0313 becomes 0x0300
  // and does not.
  const uint16 product = MLocaleSetting::GetLocale().GetFeatureSet() & 0xff00;
  return product == 0xff00 || product == 0x0200;
}

// The root's conversion bracket: open around a conversion, it learns every object a
// conversion step rewrote.
InterfacePtr<IConversionBracket> RootBracket(IDataBase* db) {
  const UID root = db->GetRootUID();
  if (root == kInvalidUID) return {};
  return InterfacePtr<IConversionBracket>(static_cast<IConversionBracket*>(db->Instantiate(root, kConversionBracketIID)));
}
void BeginRootBracket(IDataBase* db) {
  if (InterfacePtr<IConversionBracket> bracket = RootBracket(db)) bracket->BeginBracket();
}
// Ended, or cancelled when the conversion inside it failed.
void EndRootBracket(IDataBase* db) {
  InterfacePtr<IConversionBracket> bracket = RootBracket(db);
  if (!bracket) return;
  // Decided by the global error state, so an error left pending by an earlier step cancels the
  // bracket too.
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess)
    bracket->EndBracket();
  else
    bracket->CancelBracket();
}
// Used where no conversion runs: the root still sees one complete bracket, with nothing done
// inside it.
void BeginAndEndRootBracket(IDataBase* db) {
  BeginRootBracket(db);
  EndRootBracket(db);
}

void AddLogEvent(IDocument* document, int32 kind) {
  InterfacePtr<IDocumentLog> log(document, UseDefaultIID{});
  if (log) log->AddEvent(kind);
}

void AddToRecentFiles(IRvUnknown* listBoss, const VlFile* file) {
  // A database that has no file yet passes null here and is not listed.
  if (!file) return;
  InterfacePtr<IFileList> files(listBoss, UseDefaultIID{});
  if (files) files->AddFile(file);
}

// Attaching and detaching must use the same pair of IDs, or the detach would not match. A document
// lacking either interface is left as it is.
void SetObserverAttached(IDocument* document, bool attach) {
  InterfacePtr<ISubject> subject(document, UseDefaultIID{});
  InterfacePtr<IObserver> observer(document, UseDefaultIID{});
  if (!subject || !observer) return;
  if (attach)
    subject->AttachObserver(observer.get(), kDocumentIID, kObserverIID);
  else
    subject->DetachObserver(observer.get(), kDocumentIID, kObserverIID);
}

void RemoveFromRecovery(IDocument* document) {
  InterfacePtr<IRecoveryList> recovery(QuerySessionInterface<IRecoveryList>());
  if (recovery) recovery->RemoveDocument(document);
}

// A lock for the file, handed to the document only when it was taken: a lock another
// process holds is no lock of ours.
void StoreLockIfTaken(IDocument* document, const VlFile& file) {
  Utils<IRvLockFileFactory> factory;
  InterfacePtr<IRvLockFileData> lockData(document, UseDefaultIID{});
  if (!factory || !lockData) return;
  InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
  if (!lock) return;
  lock->Init(file);
  // When the lock is not obtained, the document stores none. Closing it later therefore finds no
  // lock to delete and leaves the other holder's file in place.
  if (!lock->Lock()) return;
  // forget gives up the pointer's reference without releasing it, so the lock survives this
  // function in the document's keeping.
  lockData->SetLockFile(lock.forget());
}

void SwitchAccessBack(IDataBase* db) {
  if (IDataBaseAccess* access = db->GetAccess()) access->SwitchMode(IDataBaseAccess::kReading);
}

// Keeps the document list's nesting depth raised for the length of one call.
class NestingScope {
 public:
  // Raised and lowered by one, not saved and restored, so nested calls balance: 0, 1, 2, then 1,
  // 0. The destructor covers every early return.
  explicit NestingScope(DocumentList& list) : fList(list) { fList.SetNestingDepth(fList.GetNestingDepth() + 1); }
  ~NestingScope() { fList.SetNestingDepth(fList.GetNestingDepth() - 1); }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  DocumentList& fList;
};

// What NewDoc made so far, taken back by Fail.
struct NewDocAttempt {
  IDataBase* db = nullptr;
  IAutoUndoSequence* sequence = nullptr;
  bool transactionBegun = false;
  IDocument* document = nullptr;

  // Needs a database, so NewDoc calls it only after one was made. The error is reported while the
  // database can still be read, and the document is released before its database is destroyed.
  IDocument* Fail() {
    CmdUtils::EndAutoUndoSequence(sequence);
    sequence = nullptr;
    ReportFromDataBase(kNewDocFailedError, db);
    if (document) document->Release();
    if (transactionBegun) db->EndTransaction();
    DBUtils::DeleteDataBase(db);
    return nullptr;
  }
};

// The root's content manager records the classes the new content is made of. False
// when the root has the access but no manager could be made.
bool RecordNewContent(IDataBase* db, const ClassID& docClass) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  // A root without this access has nowhere to record classes, which counts as success. An access
  // that cannot produce a manager is a failure.
  if (!access) return true;
  if (!access->CreateContentMgr(db)) return false;
  InterfacePtr<IContentMgr> content(access->QueryContentMgr());
  if (!content) return false;
  content->RegisterClass(docClass);
  content->RegisterClass(kDocBoss);
  return true;
}

}  // namespace

void DocumentList::WireNewDocument(IDocument* document, bool addToRecovery) {
  InterfacePtr<IClassIDData> handler(document, kDocFileHandlerDataIID);
  Utils<IDocumentUIActions> actions;
  // The handler class is set only when both the document's data interface and the user interface
  // utility are present; the remaining wiring goes ahead either way.
  if (handler && actions) handler->Set(actions->GetDocFileHandlerClass());
  if (addToRecovery) {
    InterfacePtr<IRecoveryList> recovery(QuerySessionInterface<IRecoveryList>());
    if (recovery) recovery->AddDocument(document, kInvalidClass);
  }
  SetObserverAttached(document, true);
}

IDocument* DocumentList::NewDoc(const ClassID& docClass, uint32 value, const DBFileTypeInfo* fileType,
                                int32 undoSupport) {
  NewDocAttempt attempt;
  attempt.db = MakeDataBase(undoSupport);
  if (!attempt.db) {
    // There is no database to take error details from, so the code 3 is reported in their place.
    ReportWithInfoCode(kNewDocFailedError, kFailureNoDataBase);
    return nullptr;
  }
  IDataBase* db = attempt.db;

  ErrorCode result = kFailure;
  {
    // The inner scope ends the progress route and the bar once the database is created, in that
    // order, since the route refers to the bar.
    RangeProgressBar bar(RvString("", RvString::kNoTranslate), 0, 100);
    SaveProgressRoute route(db, bar);
    result = db->CreateNew(value);
  }
  if (result == kSuccess) {
    db->SetFileTypeInfo(fileType);
    result = db->BeginTransaction();
    // Remembered because Fail may end only a transaction that really began.
    attempt.transactionBegun = result == kSuccess;
  }
  // Begun before the result is examined, because Fail ends the sequence on that path as well.
  attempt.sequence = CmdUtils::BeginAutoUndoSequence(db);
  if (result != kSuccess) return attempt.Fail();

  // The root must exist before the next steps, as the bracket, the content record and the document
  // are all reached through it.
  if (db->NewUID(docClass) == kInvalidUID) return attempt.Fail();
  BeginAndEndRootBracket(db);
  // The result is held back until the document has been asked for, so a single test covers both
  // and Fail releases the document if there is one.
  const bool contentRecorded = RecordNewContent(db, docClass);
  attempt.document = InstantiateDocument(db);
  if (!contentRecorded || !attempt.document || ErrorPending()) return attempt.Fail();

  IDocument* document = attempt.document;
  // From here the reference belongs to the list, so a later failure has to take the document back
  // from it.
  RegisterOpenDoc(document);
  WireNewDocument(document, true);
  AddLogEvent(document, kCreatedEvent);
  // The exchange empties the field, so Fail does not end the same sequence a second time.
  const ErrorCode ended = CmdUtils::EndAutoUndoSequence(std::exchange(attempt.sequence, nullptr));
  if (ended == kSuccess && !ErrorPending()) return document;
  // The list's reference is the attempt's again, released by Fail.
  document->AddRef();
  // Undone while the document is still referenced. The list holds one reference and AddRef made a
  // second; UnregisterOpenDoc drops one and Fail the other.
  RemoveFromRecovery(document);
  SetObserverAttached(document, false);
  UnregisterOpenDoc(document);
  return attempt.Fail();
}

// The database stays the caller's on failure: no path here deletes it, unlike in NewDoc and
// NewDocFromFile.
IDocument* DocumentList::AdoptOpenDataBase(IDataBase* db, const RvString& name) {
  NestingScope nesting(*this);
  if (!db) {
    ErrorUtils::RvSetGlobalErrorCode(kOpenDocFailedError);
    return nullptr;
  }
  if (const VlFile* file = db->GetSysFile()) {
    if (IDocument* existing = FindDocByFile(*file)) {
      // Adopting the same database twice gives back the existing document, without a new reference
      // and without applying the name.
      if (::GetDataBase(existing) == db) return existing;
      // Another open document has this file; two documents on one file would fight
      // over its lock and its saves.
      ReportFromFile(kOpenDocFailedError, file);
      return nullptr;
    }
  }
  // A database without a file escapes the search above and can be recognised only by its address.
  if (FindDocByDataBase(db)) {
    ErrorUtils::RvSetGlobalErrorCode(kOpenDocFailedError);
    return nullptr;
  }

  BeginAndEndRootBracket(db);
  IDocument* document = InstantiateDocument(db);
  if (!document) {
    ReportFromDataBase(kOpenDocFailedError, db);
    return nullptr;
  }
  // The list takes over the reference, so the failure below needs no release beyond
  // UnregisterOpenDoc.
  RegisterOpenDoc(document);
  ProcessSetDocNameCmd(document, name);
  WireNewDocument(document, false);
  AddToRecentFiles(fBoss, db->GetSysFile());
  // This reads the global state, so an error already pending before the call also makes the
  // adoption fail. Callers should start with a clear state.
  if (ErrorPending()) {
    // The observer is detached first because UnregisterOpenDoc may destroy the document.
    SetObserverAttached(document, false);
    UnregisterOpenDoc(document);
    return nullptr;
  }
  AddLogEvent(document, kOpenACloneEvent);
  return document;
}

IDocument* DocumentList::NewDocFromFile(const VlFile* file, uint32 value, Q7::UIFlags uiFlags,
                                        const DBFileTypeInfo* fileType, bool16 sourceOnly, int32 undoSupport) {
  ErrorCode failure = kNoFailure;
  IDataBase* db = nullptr;
  // A null file is allowed and means empty content. A named file that does not exist stops here
  // with code 6, before a database is made.
  if (file && !MFileUtility(*file).FileExists())
    failure = kFailureNoFile;
  else if (!(db = MakeDataBase(undoSupport)))
    failure = kFailureNoDataBase;
  const bool localeMakesCopies = LocaleMakesCopies();

  RangeProgressBar bar(RvString("", RvString::kNoTranslate), 0, 130);
  bool transactionBegun = false;
  if (db) {
    ErrorCode result = kSuccess;
    {
      SaveProgressRoute route(db, bar);
      // With sourceOnly the database opens without the file's content, and the file is recorded as
      // its source just below.
      result = db->OpenFrom(sourceOnly ? nullptr : file, uiFlags, uiFlags, static_cast<int32>(value));
    }
    if (result == kSuccess) {
      if (sourceOnly && file) db->SetSourceFile(*file);
      db->SetFileTypeInfo(fileType);
      result = db->BeginTransaction();
      transactionBegun = result == kSuccess;
    }
    if (result != kSuccess) failure = result;
  }
  if (failure != kNoFailure) {
    bar.Abort();
    // The undo sequence has not begun yet, so this early exit has none to end. From here on there
    // is no return before the sequence is ended.
    return FailNewDocFromFile(db, nullptr, failure, transactionBegun);
  }

  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
  // Content from no file is an empty database: it gets the root a new document has. A
  // file's content without a root stays damaged.
  const bool fromNoFile = sourceOnly || !file;
  // Evaluated left to right: the root is made only when missing, and its content is recorded only
  // when it could be made.
  if (fromNoFile && db->GetRootUID() == kInvalidUID &&
      (db->NewUID(kDocBoss) == kInvalidUID || !RecordNewContent(db, kDocBoss)))
    failure = kFailure;
  IDocument* document = nullptr;
  bool converted = false;
  Q7Vector<PluginID> missing;
  Q7Vector<PluginID> removed;
  InterfacePtr<IContentMgr> content(QueryContentMgr(db));
  // The function does not return here. Each later block tests failure first, which is also what
  // protects the uses of content below from a null pointer.
  if (!content) failure = kFailure;
  // An earlier failure code is kept; the report supplies one only when there was none.
  if (content && content->GetReadStatus() != kSuccess &&
      ReportOpenFailure(db, file, kFalse, content->GetReadStatus()) && failure == kNoFailure)
    failure = kFailure;

  if (content && failure == kNoFailure && !ErrorPending()) {
    // Taken before the conversion check updates the manager's missing plug-ins, and handed to
    // NotifyContentPlugins once the document exists.
    content->GetMissingPlugins(missing);
    bool16 copyRequested = kFalse;
    // Mode 4 only marks the removed plug-ins and always answers true, so neither the result nor
    // copyRequested is looked at.
    CheckDocConversion(content.get(), 4, copyRequested, nullptr, nullptr);
    InterfacePtr<IConversionMgr> conversion(QuerySessionInterface<IConversionMgr>());
    const int32 status = conversion ? conversion->GetConversionStatus(content.get()) : kNoConversionNeeded;
    if (status == kConversionMissing) {
      // FailNewDocFromFile looks for this very code and then leaves the error as it stands.
      ReportFromDataBase(kCannotConvertDocumentError, db);
    } else if (status == kConversionAvailable) {
      // Collected before the conversion runs, because the missing plug-ins are updated with this
      // list after it.
      conversion->GetRemovedPlugins(removed);
      BeginRootBracket(db);
      conversion->ConvertDatabase(db);
      EndRootBracket(db);
      converted = true;
    }
    // Ended for every status, including when nothing was converted.
    if (conversion) conversion->EndConversion();
  }
  // A conversion already had its own bracket, so this one is for content that went through none.
  if (!converted && failure == kNoFailure && !ErrorPending()) BeginAndEndRootBracket(db);

  if (content && failure == kNoFailure && !ErrorPending()) {
    bar.SetPosition(kContentCheckedPosition);
    // The list is empty when no conversion ran.
    content->UpdateMissingPlugins(&removed, nullptr);
    Q7Vector<PluginID> report;
    content->GetMissingPluginsToReport(report);
    if (!report.empty() && !content->ShowMissingPluginsAlert(file ? file : db->GetSysFile(), report))
      ErrorUtils::RvSetGlobalErrorCode(kCancel);
  }

  if (failure == kNoFailure && !ErrorPending()) {
    document = InstantiateDocument(db);
    if (!document) {
      failure = kFailure;
    } else {
      // The manager is certain to exist here, because a missing one has set failure.
      content->NotifyContentPlugins(document, missing);
      // This returns nothing: a refusal by the user shows up as a pending error, which keeps the
      // document from being registered.
      ConfirmOpenDamagedDoc(db);
      // On a cancel the document stays unregistered and its reference remains with this function
      // until the failure path releases it.
      if (bar.WasCancelled(kTrue))
        failure = kFailureCancelled;
      else if (!ErrorPending())
        RegisterOpenDoc(document);
    }
  }

  if (document && failure == kNoFailure && !ErrorPending()) {
    db->SetModified(kTrue);
    // Without a file there is no name to take, so the document is not named here.
    if (file) ProcessSetDocNameCmd(document, FileUtils::GetFileName(*file));
    AddLogEvent(document, kRecoveredMiniSaveEvent);
    if (converted) AddLogEvent(document, kConvertedEvent);
    WireNewDocument(document, true);
  }
  // Tested again because naming and wiring may have raised an error, and a document about to be
  // dropped should not be listed as recent.
  if (document && failure == kNoFailure && !ErrorPending()) AddToRecentFiles(fBoss, db->GetSysFile());

  const bool made = document && failure == kNoFailure && !ErrorPending();
  // A lock is for a document that works on the file itself: not one made from no file, not where
  // the locale makes copies, and not a read-only database.
  if (made && file && !localeMakesCopies && !db->IsReadOnly()) {
    StoreLockIfTaken(document, *file);
    SwitchAccessBack(db);
  }
  // Ended once for success and failure alike. Its result can still turn a finished document into a
  // failure.
  const ErrorCode ended = CmdUtils::EndAutoUndoSequence(sequence);
  if (made && ended == kSuccess && !ErrorPending()) return document;

  // UnregisterOpenDoc in the failure releases the one reference, the list's or ours.
  if (failure == kNoFailure) failure = document ? ErrorUtils::RvGetGlobalErrorCode() : kFailure;
  // Reached with a document but no pending error, as when ending the sequence failed: that result
  // becomes the failure, with kFailure as the last resort.
  if (failure == kNoFailure) failure = ended != kSuccess ? ended : kFailure;
  bar.Abort();
  return FailNewDocFromFile(db, document, failure, transactionBegun);
}

IDocument* DocumentList::FailNewDocFromFile(IDataBase* db, IDocument* document, ErrorCode failure,
                                            bool transactionBegun) {
  // These steps need the document alive, so they come before UnregisterOpenDoc. The lock is
  // deleted here because the document will not go through Close.
  if (document) {
    RemoveFromRecovery(document);
    SetObserverAttached(document, false);
    InterfacePtr<IRvLockFileData> lockData(document, UseDefaultIID{});
    if (IRvLockFile* lock = lockData ? lockData->GetLockFile() : nullptr) {
      lock->Close();
      lock->Delete();
    }
  }
  if (db && transactionBegun) {
    const ErrorCode closed = db->EndTransaction();
    // An error from ending the transaction counts only when no earlier failure is known, so the
    // first cause is kept.
    if (failure == kNoFailure && closed != kSuccess) failure = closed;
  }
  // A document that cannot be converted says so rather than the general failure.
  const bool cannotConvert = ErrorUtils::RvGetGlobalErrorCode() == kCannotConvertDocumentError;
  if (cannotConvert) {
    if (db) db->ClearErrorRecord();
  } else if (document) {
    // The report uses the most specific source at hand: the document, then the database, then the
    // bare code. A missing file has neither of the first two, so its 6 is passed along as the info
    // code.
    ReportFromDocument(kNewDocFromFileFailedError, document);
  } else if (db) {
    ReportFromDataBase(kNewDocFromFileFailedError, db);
  } else if (failure == kFailureCancelled) {
    ErrorUtils::RvSetGlobalErrorCode(kCancel);
  } else {
    ReportWithInfoCode(kNewDocFromFileFailedError, failure);
  }
  // Follows the reports, which still read from the document and the database. It releases the
  // reference whether or not the document was registered, and the database goes last.
  if (document) UnregisterOpenDoc(document);
  if (db) DBUtils::DeleteDataBase(db);
  return nullptr;
}
