// Opening a document file into the document list: the database, its lock, recovery,
// the content and conversion checks, the damage check, and the wiring of the document.
//
// Every way out undoes what was done so far: a failed open leaves no recovery entry, no
// registered document, no open database and no lock file behind it.
#include <utility>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/DocErrorIDs.h"
#include "documents/DocumentList.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IDocument.h"
#include "documents/IDocumentLog.h"
#include "documents/IDocumentUIActions.h"
#include "documents/IFileList.h"
#include "documents/IRecoveryList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "SetDocNameCmd.h"
#include "vellora/CAlert.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IClassIDData.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IObserver.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/MFileUtility.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/MessageLog.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProtectiveShutdown.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ErrorCode kQuireMessageError = 0x16301;
constexpr ErrorCode kConversionRefusedError = 0x111;
constexpr ErrorCode kDBCreateFailedInfo = 3;

// Modes of the reopening as a copy: missing plug-ins already accepted, or the previous
// check reused.
constexpr int32 kAcceptMissingMode = 3;
constexpr int32 kReuseCheckMode = 4;

// Feature sets under which opened documents keep their names and stay unmodified.
bool LocaleKeepsNames() {
  const uint16 product = MLocaleSetting::GetLocale().GetFeatureSet() & 0xff00;
  return product == 0xff00 || product == 0x0200;
}

template <class T>
T* QuerySessionInterface() {
  ISession* session = GetExecutionContextSession();
  return session ? static_cast<T*>(session->QueryInterface(T::kDefaultIID)) : nullptr;
}

bool ErrorPending() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

template <class Init>
void SetErrorWithInfo(ErrorCode code, Init init) {
  InterfacePtr<IDBErrorInfo> info(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
  if (info) init(info.get());
  ErrorUtils::RvSetGlobalErrorCode(code, nullptr, info.get());
}

// An open, recovery, transaction or instantiation that failed: a cancel by the user, or
// what the database's error record says.
void SetOpenFailure(IDataBase* db) {
  const DBErrorRecord* record = db->GetErrorRecord();
  if (record && record->fState == DBErrorRecord::kCancelled)
    ErrorUtils::RvSetGlobalErrorCode(kCancel);
  else
    SetErrorWithInfo(kOpenDocFailedError, [db](IDBErrorInfo* info) { info->InitFromDataBase(db); });
  db->ClearErrorRecord();
}

void CloseAndDestroy(IDataBase* db) {
  db->EndTransaction();
  DBUtils::DeleteDataBase(db);
}

// Whether the database found the content record's stored data unreadable.
bool ContentRecordDamaged(IDataBase* db, IContentMgr* content) {
  const UID record = ::GetUID(content);
  for (int32 n = 0; n < db->CountDamagedItems(); ++n) {
    UID uid;
    ImplementationID impl;
    if (db->GetNthDamagedItem(n, uid, impl) && uid == record) return true;
  }
  return false;
}

IContentMgr* QueryContentMgrOf(IDataBase* db) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  return access ? access->QueryContentMgr() : nullptr;
}

// The lock of one open call. Released on every way out: a lock file it still holds and
// did not hand to the document is deleted with it.
struct LockStep {
  InterfacePtr<IRvLockFile> lock;
  bool held = true;
};

enum class LockAnswer { kGoOn, kInUse };

LockAnswer TakeLock(LockStep& step, const VlFile& file) {
  step.lock->Init(file);
  if (step.lock->Lock()) return LockAnswer::kGoOn;
  step.held = false;
  const VlFile* lockFile = step.lock->GetLockFile();
  const VlFile folder = lockFile ? MFileUtility(*lockFile).GetDirectory() : VlFile();
  if (!MFileUtility(folder).DirIsReadOnly()) return LockAnswer::kInUse;
  // Nobody can take a lock in a read-only folder; a lock file left there that cannot even
  // be read is held by another process.
  if (!step.lock->Exists()) return LockAnswer::kGoOn;
  if (!step.lock->OpenReadOnly()) return LockAnswer::kInUse;
  step.lock->Close();
  return LockAnswer::kGoOn;
}

void SetInUseError(const VlFile& file) {
  RvString message("CantOpen^1Alert");
  message.Translate();
  RvString path = FileUtils::SysFileToRvString(file);
  path.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, path);
  ErrorUtils::RvSetGlobalErrorCode(kQuireMessageError, &message);
}

void WriteConvertedMessage(const VlFile& file) {
  RvString message("The document \"^1\" was converted");
  message.Translate();
  RvString name = FileUtils::GetFileName(file);
  name.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, name);
  MessageLog::Write(gWarnLog, message, "server");
}

void WireFileHandler(IDocument* document) {
  InterfacePtr<IClassIDData> handlerData(document, kDocFileHandlerDataIID);
  Utils<IDocumentUIActions> actions;
  if (handlerData && actions) handlerData->Set(actions->GetDocFileHandlerClass());
}

// The document observes its own changes when it carries an observer.
bool AttachOwnObserver(IDocument* document) {
  InterfacePtr<ISubject> subject(document, kSubjectIID);
  InterfacePtr<IObserver> observer(document, kObserverIID);
  if (!subject || !observer) return false;
  subject->AttachObserver(observer.get(), kDocumentIID, kObserverIID);
  return true;
}

void DetachOwnObserver(IDocument* document) {
  InterfacePtr<ISubject> subject(document, kSubjectIID);
  InterfacePtr<IObserver> observer(document, kObserverIID);
  if (subject && observer) subject->DetachObserver(observer.get(), kDocumentIID, kObserverIID);
}

void LogOpen(IDocument* document, IContentMgr* contentMgr, bool openOriginal, bool recovered, bool converted) {
  InterfacePtr<IDocumentLog> log(document, UseDefaultIID{});
  if (!log) return;
  if (!openOriginal) log->AddEvent(kOpenAsCopyEvent);
  if (recovered) log->AddEvent(kRecoveredFileEvent);
  if (converted) log->AddEvent(kConvertedEvent);
  if (contentMgr->HasCriticalMissingPlugin() || contentMgr->HasMissingPlugin()) log->AddEvent(kOpenMissingPluginsEvent);
}

// A read-only database needs no lock; a writable one keeps its lock in the document.
void KeepLock(IDocument* document, IDataBase* db, LockStep& step) {
  if (db->IsReadOnly()) {
    if (step.held) {
      step.lock->Close();
      step.lock->Delete();
    }
    return;
  }
  InterfacePtr<IRvLockFileData> lockData(document, UseDefaultIID{});
  // Only a lock this call holds is stored: a stored one is taken for the document's own.
  if (lockData && step.held && !lockData->GetLockFile()) {
    lockData->SetLockFile(step.lock.get());
    step.lock->AddRef();
  }
  if (IDataBaseAccess* access = db->GetAccess()) access->SwitchMode(IDataBaseAccess::kReading);
}

// Converts the copy's content inside the root's conversion bracket. On failure the
// database is closed and destroyed and the conversion's error stays.
bool ConvertInPlace(IDataBase* db, InterfacePtr<IContentMgr>& contentMgr) {
  InterfacePtr<IConversionBracket> bracket(
      static_cast<IConversionBracket*>(db->Instantiate(db->GetRootUID(), kConversionBracketIID)));
  if (bracket) bracket->BeginBracket();
  InterfacePtr<IConversionMgr> conversion(QuerySessionInterface<IConversionMgr>());
  if (conversion) conversion->ConvertDatabase(db);
  if (!ErrorPending()) {
    if (bracket) bracket->EndBracket();
    return true;
  }
  if (bracket) bracket->CancelBracket();
  bracket.reset();
  contentMgr.reset();
  db->EndTransaction();
  if (conversion) conversion->EndConversion();
  DBUtils::DeleteDataBase(db);
  return false;
}

}  // namespace

IDocument* DocumentList::OpenDoc(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal, int32 conversionMode,
                                 bool16 useLockFile, int32 undoSupport) {
  struct Depth {
    DocumentList& list;
    ~Depth() { list.SetNestingDepth(list.GetNestingDepth() - 1); }
  } depth{*this};
  SetNestingDepth(GetNestingDepth() + 1);
  // What the open asks the user obeys the caller's flags.
  CAlert::UIFlagsScope alertFlags(uiFlags);
  const bool nested = GetNestingDepth() == 2;
  const bool localeFlag = LocaleKeepsNames();
  if (GetNestingDepth() == 1) SetCopyLocaleFlag(!openOriginal && localeFlag ? 1 : 0);

  if (openOriginal) {
    if (IDocument* open = FindDocByFile(file)) return open;
  }

  IDataBase* db = DBUtils::CreateDataBase(undoSupport ? 2 : 1, kTrue);
  if (!db) {
    SetErrorWithInfo(kOpenDocFailedError, [](IDBErrorInfo* info) { info->SetErrorCode(kDBCreateFailedInfo); });
    return nullptr;
  }

  LockStep lockStep;
  {
    Utils<IRvLockFileFactory> factory;
    if (factory) lockStep.lock = InterfacePtr<IRvLockFile>(factory->CreateLockFile());
  }
  const bool useLock = useLockFile && openOriginal;
  if (useLock) {
    // Without a lock object no other process can be kept out: the open does not go on.
    if (!lockStep.lock || TakeLock(lockStep, file) == LockAnswer::kInUse) {
      SetInUseError(file);
      DBUtils::DeleteDataBase(db);
      return nullptr;
    }
  }

  // Without a lock held, another process may write the file while it is open.
  if (openOriginal && (!useLock || !lockStep.held)) DBUtils::ReadWholeAtOpen(db);
  bool recovered = false;
  ErrorCode result = db->Open(file, uiFlags, openOriginal ? IDataBase::kOpenOriginal : IDataBase::kOpenCopy);
  if (result == kDBRecoveryNeededError && openOriginal) {
    db->ClearErrorRecord();
    if (db->IsRecoveryUnexpected()) ProtectiveShutdown("Unexpected recovery needed in DocumentList::OpenDoc()");
    result = db->OpenFrom(&file, uiFlags, uiFlags, 0);
    // Recovery data that turns out unreadable is set aside and the file opens alone.
    IDataBaseAccess* access = db->GetAccess();
    recovered = result == kSuccess && access && access->GetFileAccessFlag();
  }
  if (result != kSuccess) {
    SetOpenFailure(db);
    DBUtils::DeleteDataBase(db);
    return nullptr;
  }
  if (GetCopyLocaleFlag()) db->SetSourceFile(file);
  if (db->BeginTransaction() != kSuccess) {
    SetOpenFailure(db);
    DBUtils::DeleteDataBase(db);
    return nullptr;
  }

  InterfacePtr<IContentMgr> contentMgr(QueryContentMgrOf(db));
  if (!contentMgr) {
    SetErrorWithInfo(kOpenDocFailedError, [&file](IDBErrorInfo* info) { info->InitFromFile(&file); });
    CloseAndDestroy(db);
    return nullptr;
  }
  // A content record that does not read cannot say what the content needs: the open is
  // refused with the reason rather than going on without it.
  const ErrorCode status = ContentRecordDamaged(db, contentMgr.get()) ? kDBObjectDataError : contentMgr->GetReadStatus();
  if (status != kSuccess) {
    if (ReportOpenFailure(db, &file, nested, status)) {
      contentMgr.reset();
      CloseAndDestroy(db);
      return nullptr;
    }
  }

  Q7Vector<PluginID> missingPlugins;
  contentMgr->GetMissingPlugins(missingPlugins);

  bool16 copyRequested = kFalse;
  if (!CheckDocConversion(contentMgr.get(), conversionMode, copyRequested, &file, db)) {
    ErrorUtils::RvSetGlobalErrorCode(kConversionRefusedError);
    contentMgr.reset();
    CloseAndDestroy(db);
    return nullptr;
  }

  if (copyRequested && openOriginal) {
    const int32 mode = contentMgr->GetMissingAccepted() ? kAcceptMissingMode : kReuseCheckMode;
    contentMgr.reset();
    CloseAndDestroy(db);
    return OpenDoc(file, uiFlags, kFalse, mode, useLockFile, undoSupport);
  }

  bool converted = false;
  switch (GetLastConversionStatus()) {
    case kConversionAvailable:
      if (openOriginal) {
        contentMgr.reset();
        CloseAndDestroy(db);
        IDocument* copy = OpenDoc(file, uiFlags, kFalse, kReuseCheckMode, useLockFile, undoSupport);
        if (!copy) {
          ReportOpenFailure(nullptr, &file, nested, ErrorUtils::RvGetGlobalErrorCode());
          return nullptr;
        }
        InterfacePtr<IFileList> recent(fBoss, UseDefaultIID{});
        if (recent) recent->AddFile(&file);
        return copy;
      }
      if (!ConvertInPlace(db, contentMgr)) return nullptr;
      converted = true;
      break;
    case kConversionMissing:
      ReportConversionFailure(db, &file);
      contentMgr.reset();
      CloseAndDestroy(db);
      return nullptr;
    default:
      // No bracket: an empty one would only leave a new object behind and mark the
      // document modified right after it was opened.
      break;
  }

  IDocument* document = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
  if (!document) {
    SetOpenFailure(db);
    contentMgr.reset();
    CloseAndDestroy(db);
    return nullptr;
  }

  contentMgr->NotifyContentPlugins(document, missingPlugins);

  if (recovered || contentMgr->GetMissingPluginsFlag()) {
    ConfirmOpenDamagedDoc(db);
    if (ErrorPending()) {
      document->Release();
      contentMgr.reset();
      CloseAndDestroy(db);
      return nullptr;
    }
  }

  if (converted) {
    document->SetConverted();
    WriteConvertedMessage(file);
  }
  if (copyRequested) document->SetConversionPending();
  if (recovered) db->SetModified(kTrue);

  RegisterOpenDoc(document);

  // After registration every failure also takes the document out of the list and the
  // recovery list again.
  bool observing = false;
  auto lateFailure = [&]() -> IDocument* {
    InterfacePtr<IRecoveryList> recovery(QuerySessionInterface<IRecoveryList>());
    if (recovery) {
      GlobalErrorStatePreserver keep;
      recovery->RemoveDocument(document);
    }
    if (observing) DetachOwnObserver(document);
    document->MarkClosed();
    UnregisterOpenDoc(document);
    contentMgr.reset();
    CloseAndDestroy(db);
    return nullptr;
  };

  const bool keepName = openOriginal || localeFlag || conversionMode == kAcceptMissingMode ||
                        conversionMode == kReuseCheckMode || (converted && nested);
  ProcessSetDocNameCmd(document, keepName ? FileUtils::GetFileName(file) : RvString("", RvString::kNoTranslate));
  if (ErrorPending()) return lateFailure();

  WireFileHandler(document);
  observing = AttachOwnObserver(document);

  {
    InterfacePtr<IRecoveryList> recovery(QuerySessionInterface<IRecoveryList>());
    if (recovery) recovery->AddDocument(document, kInvalidClass);
  }
  if (ErrorPending()) return lateFailure();

  {
    InterfacePtr<IFileList> recent(fBoss, UseDefaultIID{});
    if (recent) recent->AddFile(db->GetSysFile());
  }
  if (ErrorPending()) return lateFailure();

  LogOpen(document, contentMgr.get(), openOriginal, recovered, converted);
  if (useLock) KeepLock(document, db, lockStep);
  if (localeFlag) db->SetModified(kFalse);
  return document;
}
