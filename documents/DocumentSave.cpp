// Saving a document: the shared preparation, the three saves, their progress bars and
// their failure reports.
//
// Every outcome is the global error code; after a failure the document keeps its name,
// its file and its lock, and its database is back in reading mode.
#include "DocumentSave.h"
#include "UnusedSwatches.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "DocumentSaveErrors.h"
#include "DocumentSaveProgress.h"
#include "SetDocNameCmd.h"
#include "color/ISwatchList.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentLog.h"
#include "documents/IFileList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/FileUtils.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IDocumentTasks.h"
#include "vellora/ISavePreparation.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/MFileUtility.h"
#include "vellora/ProgressBar.h"
#include "vellora/StringUtils.h"
#include "vellora/UIDList.h"

namespace {

constexpr ErrorCode kQuireMessageError = 0x16301;
// Lists with more swatches than this are trimmed of unused ones before a save.
constexpr int32 kSwatchTrimThreshold = 500;

RvString Key(const char* key) { return RvString(key, RvString::kTranslateDuringCall); }

ErrorCode ErrorCodeNow() { return ErrorUtils::RvGetGlobalErrorCode(); }

// ---- preparation ----

// Very large swatch lists with unnamed swatches lose the ones nothing uses.
void TrimUnusedSwatches(const DocumentSaveTarget& target) {
  IDataBase* db = target.db;
  if (!db || target.workspace == kInvalidUID) return;
  InterfacePtr<ISwatchList> swatches(static_cast<ISwatchList*>(db->Instantiate(target.workspace, kSwatchListIID)));
  if (!swatches) return;
  const int32 count = swatches->CountSwatches();
  if (count <= kSwatchTrimThreshold || swatches->CountNamedSwatches() >= count) return;
  const UIDList unused = CollectUnusedSwatches(db);
  if (unused.IsEmpty()) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss));
  InterfacePtr<ITargetUIDData> list(cmd, kTargetUIDDataIID);
  if (!cmd || !list) return;
  // The command's base-UID data starts at kInvalidUID: no replacement swatch.
  list->Set(swatches.get());
  cmd->SetItemList(unused);
  CmdUtils::ProcessCommand(cmd.get());
}

template <class T>
T* QuerySessionInterface() {
  ISession* session = GetExecutionContextSession();
  return session ? static_cast<T*>(session->QueryInterface(T::kDefaultIID)) : nullptr;
}

void PrepareToSave(const DocumentSaveTarget& target, bool savePreviews, const VlFile* file) {
  TaskProgressBar bar(Key("#PrepareToSave"), 2, kFalse, kTrue);
  IDataBase* db = target.db;
  IAutoUndoSequence* sequence = db ? CmdUtils::BeginAutoUndoSequence(db) : nullptr;
  bar.DoTask(Key("#ComposingText"), 1);
  InterfacePtr<ITextCompositionPrep> composition(target.document, UseDefaultIID{});
  if (composition) composition->PrepareForSave();
  if (Utils<ISavePreparationUtils> preparation; preparation) {
    preparation->PrepareDataBase(db, 0);
    preparation->FinishDataBase(db);
  }
  TrimUnusedSwatches(target);
  if (Utils<ISaveCleanupUtils> cleanup; cleanup) cleanup->CleanUpDataBase(db);
  if (savePreviews) {
    bar.DoTask(Key("#kSaveDocPreviews"), 1);
    InterfacePtr<IDocPreviews> previews(target.document, UseDefaultIID{});
    if (previews) {
      if (file) previews->SetFile(*file);
      previews->GeneratePreviews(kInvalidUID, 0);
    }
  }
  composition.reset();
  CmdUtils::EndAutoUndoSequence(sequence);
}

// Asked again until the pending work is done or an error ends the wait; a task object
// that never answers done does not hold the save for ever.
constexpr int32 kMaxWaits = 10000;

void WaitBeforeSave() {
  InterfacePtr<IDocumentTaskWait> tasks(QuerySessionInterface<IDocumentTaskWait>());
  if (!tasks) return;
  for (int32 i = 0; i < kMaxWaits; ++i) {
    if (tasks->WaitForTasks(kDocumentTaskSaveWait, 0)) return;
    if (ErrorCodeNow() != kSuccess) return;
  }
}

void NotifyDocumentTasks(IDocument* document) {
  InterfacePtr<IDocumentTaskNotify> tasks(QuerySessionInterface<IDocumentTaskNotify>());
  if (tasks) tasks->NotifyDocument(::GetUIDRef(document));
}

void AddSaveEvent(IDocument* document, int32 kind) {
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(::GetDataBase(document));
  InterfacePtr<IDocumentLog> log(document, UseDefaultIID{});
  if (log) log->AddEvent(kind);
  CmdUtils::EndAutoUndoSequence(sequence);
}

void SetCurrentFileType(IDataBase* db) {
  const FileTypeInfo info = FileTypeRegistry::GetCurrentFileTypeInfo(kDocumentFileTypeInfoID);
  const DBFileTypeInfo pair(info.GetFileType(), info.GetFileCreator());
  db->SetFileTypeInfo(&pair);
}

// ---- why a save was refused ----

RvString Plain(const std::string& text) { return RvString(text.c_str(), RvString::kNoTranslate); }

RvString NameOf(IDocument* document) {
  RvString name;
  if (document) document->GetName(name);
  name.SetTranslatable(kFalse);
  return name;
}

// "The document “NAME” was not saved to PATH: " and the reason's text, whose ^1 is given.
RvString RefusalText(IDocument* document, const VlFile& file, const char* reasonKey, const RvString& detail = RvString()) {
  RvString reason = Key(reasonKey);
  reason.Translate();
  if (!detail.IsEmpty()) StringUtils::ReplaceStringParameters(reason, detail);
  reason.SetTranslatable(kFalse);
  RvString text = Key("SaveRefused");
  text.Translate();
  StringUtils::ReplaceStringParameters(text, NameOf(document), FileUtils::SysFileToRvString(file), reason);
  return text;
}

// Why the file cannot be opened for writing, as the mode switch found it.
RvString UnwritableReason(IDocument* document, const VlFile& file) {
  const std::filesystem::path path = file.GetPath();
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return RefusalText(document, file, "SaveTargetIsFolder");
  if (!std::filesystem::exists(path, ec)) return RefusalText(document, file, "SaveTargetIsGone");
  if (::access(path.c_str(), W_OK) != 0)
    return RefusalText(document, file, errno == EROFS ? "SaveTargetOnReadOnlyDisk" : "SaveTargetIsReadOnly");
  if (::access(folder.c_str(), W_OK) != 0) return RefusalText(document, file, "SaveTargetFolderIsReadOnly");
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    ::close(fd);
    return RvString();
  }
  return RefusalText(document, file, "SaveTargetCannotBeOpened", Plain(std::strerror(errno)));
}

// ---- access mode ----

class AccessMode {
 public:
  explicit AccessMode(IDataBase* db) : fAccess(db->GetAccess()) {}

  // False when the file cannot be written; a mode that cannot be switched leaves its
  // message, and why its file could not be opened, for the report that follows.
  bool SwitchToWriting(IDocument* document, const VlFile* file) {
    const ErrorCode result = fAccess ? fAccess->SwitchMode(IDataBaseAccess::kWriting) : kSuccess;
    if (result == kDBCannotSwitchModeError) {
      fMessage = Key("CannotSwitchDBMode");
      ErrorUtils::RvSetGlobalErrorCode(kQuireMessageError, &fMessage);
      fHasMessage = true;
      if (file) fReason = UnwritableReason(document, *file);
    }
    fWriting = result == kSuccess;
    return fWriting;
  }
  void SwitchBack() {
    if (fAccess) fAccess->SwitchMode(IDataBaseAccess::kReading);
    fWriting = false;
  }
  void AfterSave() {
    if (fAccess) fAccess->AfterSave(0);
  }
  bool IsWriting() const { return fWriting; }
  const RvString* Message() const { return fHasMessage ? &fMessage : nullptr; }
  const RvString* Reason() const { return fReason.IsEmpty() ? nullptr : &fReason; }

 private:
  IDataBaseAccess* fAccess;
  bool fWriting = false;
  bool fHasMessage = false;
  RvString fMessage;
  RvString fReason;
};

// ---- failure reports ----

// The reported code and information stay; the message says why, when that is known,
// and a message that came before stays as the second one.
void AddMessages(const RvString* reason, const RvString* earlier) {
  if ((!reason && !earlier) || ErrorCodeNow() == kCancel) return;
  IRvUnknown* info = ErrorUtils::RvGetGlobalErrorInfo();
  InterfacePtr<IRvUnknown> keep(info);
  if (info) info->AddRef();
  ErrorUtils::RvSetGlobalErrorCode(ErrorCodeNow(), reason, info, earlier);
}

// The save's own code with the document's information; a message that came before (the
// mode switch) stays with it as its second message.
void ReportSaveFailure(ErrorCode code, IDocument* document, const RvString* reason, const RvString* earlier) {
  ReportFromDocument(code, document);
  AddMessages(reason, earlier);
}

// The information names the file in use, so the document carries its name for the
// moment; the message names both, and where the file is open.
void ReportFileInUse(IDocument* document, const VlFile& file, IDocument* openHere) {
  const RvString reason = openHere ? RefusalText(document, file, "SaveTargetOpenHere", NameOf(openHere))
                                   : RefusalText(document, file, "SaveTargetOpenElsewhere");
  RvString kept;
  document->GetName(kept);
  RvString name("unknown file", RvString::kTranslateDuringCall);
  MFileUtility(file).GetFileName(name);
  document->SetName(name);
  ReportFromDocument(kSaveDocFailedError, document);
  document->SetName(kept);
  AddMessages(&reason, nullptr);
}

// The other open document whose file this is; nil when there is none.
IDocument* AnotherDocumentWithFile(IDocument* document, const VlFile& file) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  IDocument* other = list ? list->FindDocByFile(file) : nullptr;
  return other != document ? other : nullptr;
}

// ---- locks ----

IRvLockFile* LockOf(IDocument* document) {
  InterfacePtr<IRvLockFileData> data(document, UseDefaultIID{});
  return data ? data->GetLockFile() : nullptr;
}

bool LockIsFor(IRvLockFile* lock, const VlFile& file) {
  const VlFile* docFile = lock ? lock->GetDocFile() : nullptr;
  return docFile && FileUtils::IsEqual(*docFile, file);
}

// The lock of the target file taken before anything is written. Nil with held true when
// another process holds it; nil with held false when it could not be taken otherwise
// (a folder where no lock file can be made, say), which does not stop the save.
InterfacePtr<IRvLockFile> TakeTargetLock(const VlFile& file, bool& heldElsewhere) {
  heldElsewhere = false;
  Utils<IRvLockFileFactory> factory;
  InterfacePtr<IRvLockFile> lock(factory ? factory->CreateLockFile() : nullptr);
  if (!lock) return lock;
  lock->Init(file);
  if (lock->Lock()) return lock;
  if (lock->Exists()) {
    if (lock->OpenReadOnly())
      lock->Close();
    else
      heldElsewhere = true;
  }
  return InterfacePtr<IRvLockFile>();
}

// After Save As: the document's lock follows the new file.
void MoveLock(IDocument* document, const VlFile& file, bool hadFile, InterfacePtr<IRvLockFile>& taken) {
  InterfacePtr<IRvLockFileData> data(document, UseDefaultIID{});
  if (!data) return;
  IRvLockFile* current = data->GetLockFile();
  if (LockIsFor(current, file)) return;
  if (current) {
    current->Close();
    current->Delete();
    data->SetLockFile(nullptr);
    current->Release();
  } else if (hadFile) {
    return;  // opened without a lock: it takes none now either
  }
  if (taken) data->SetLockFile(taken.forget());
}

// ---- the saves ----

ErrorCode Save(const DocumentSaveTarget& target) {
  IDocument* document = target.document;
  IDataBase* db = target.db;
  PrepareToSave(target, true, db->GetSysFile());
  WaitBeforeSave();

  RangeProgressBar bar(Key("Save Document"), 0, 100, kFalse, kTrue);
  SaveProgressRoute route(db, bar);
  AccessMode mode(db);
  const DBErrorRecord* record = db->GetErrorRecord();
  bool saved = false;
  if (!record || record->fState == DBErrorRecord::kNone) {
    bar.SetPosition(0);
    if (mode.SwitchToWriting(document, db->GetSysFile())) {
      AddSaveEvent(document, kMostRecentSaveEvent);
      const ErrorCode result = db->Save();
      mode.SwitchBack();
      saved = result == kSuccess;
    }
  }
  if (saved) {
    mode.AfterSave();
    return kSuccess;
  }
  ReportSaveFailure(kSaveDocError, document, mode.Reason(), mode.Message());
  bar.Abort();
  return ErrorCodeNow();
}

ErrorCode SaveAs(const DocumentSaveTarget& target, const VlFile& file) {
  IDocument* document = target.document;
  IDataBase* db = target.db;
  if (IDocument* other = AnotherDocumentWithFile(document, file)) {
    ReportFileInUse(document, file, other);
    return ErrorCodeNow();
  }
  // A file another process holds as a document is not written over.
  InterfacePtr<IRvLockFile> taken;
  if (!LockIsFor(LockOf(document), file)) {
    bool heldElsewhere = false;
    taken = TakeTargetLock(file, heldElsewhere);
    if (heldElsewhere) {
      ReportFileInUse(document, file, nullptr);
      return ErrorCodeNow();
    }
  }

  PrepareToSave(target, true, &file);
  WaitBeforeSave();
  RangeProgressBar bar(Key("Save Document as"), 0, 100, kFalse, kTrue);
  SaveProgressRoute route(db, bar);
  NotifyDocumentTasks(document);

  const DBErrorRecord* record = db->GetErrorRecord();
  const int32 state = record ? record->fState : DBErrorRecord::kNone;
  const VlFile* own = db->GetSysFile();
  const bool hadFile = own != nullptr;
  const VlFile oldFile = own ? *own : VlFile();

  AccessMode mode(db);
  bool saved = false;
  if (state == DBErrorRecord::kNone) {
    bar.SetPosition(0);
    AddSaveEvent(document, kSaveAsEvent);
    SetCurrentFileType(db);
    const bool sameFile = hadFile && FileUtils::IsEqual(file, oldFile);
    if (!sameFile || mode.SwitchToWriting(document, &file)) saved = db->SaveAs(file, kFalse) == kSuccess;
  }
  if (!saved) {
    // Written onto its own file or not, the database goes back to reading it.
    if (mode.IsWriting()) mode.SwitchBack();
    ReportSaveFailure(kSaveDocAsError, document, mode.Reason(), mode.Message());
    bar.Abort();
    return ErrorCodeNow();
  }

  MoveLock(document, file, hadFile, taken);
  mode.SwitchBack();
  ProcessSetDocNameCmd(document, FileUtils::GetFileName(file));
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  InterfacePtr<IFileList> files(list, UseDefaultIID{});
  if (files && db->GetSysFile()) files->AddFile(db->GetSysFile());
  return kSuccess;
}

ErrorCode SaveACopy(const DocumentSaveTarget& target, const VlFile& file) {
  IDocument* document = target.document;
  IDataBase* db = target.db;
  if (IDocument* other = AnotherDocumentWithFile(document, file)) {
    ReportFileInUse(document, file, other);
    return ErrorCodeNow();
  }
  // The copy keeps no lock, but it is not written over a document another process holds.
  if (!LockIsFor(LockOf(document), file)) {
    bool heldElsewhere = false;
    InterfacePtr<IRvLockFile> probe(TakeTargetLock(file, heldElsewhere));
    if (heldElsewhere) {
      ReportFileInUse(document, file, nullptr);
      return ErrorCodeNow();
    }
  }

  PrepareToSave(target, false, &file);
  WaitBeforeSave();
  RangeProgressBar bar(Key("Save a Copy"), -10, 100, kFalse, kTrue);
  SaveProgressRoute route(db, bar);

  const DBErrorRecord* record = db->GetErrorRecord();
  bool saved = false;
  if (!record || record->fState == DBErrorRecord::kNone) {
    bar.SetPosition(0);
    AddSaveEvent(document, kSaveAsEvent);
    SetCurrentFileType(db);
    saved = db->SaveAs(file, kTrue) == kSuccess;
  }
  if (saved) return kSuccess;
  ReportSaveFailure(kSaveDocCopyError, document, nullptr, nullptr);
  bar.Abort();
  return ErrorCodeNow();
}

}  // namespace

ErrorCode RunDocumentSave(const DocumentSaveTarget& target, DocumentSaveKind kind, const VlFile* file) {
  if (!target.document || !target.db || (kind != DocumentSaveKind::kSave && !file)) {
    ReportFromDocument(kind == DocumentSaveKind::kSave     ? kSaveDocError
                       : kind == DocumentSaveKind::kSaveAs ? kSaveDocAsError
                                                           : kSaveDocCopyError,
                       target.document);
    return ErrorCodeNow();
  }
  switch (kind) {
    case DocumentSaveKind::kSave:
      return Save(target);
    case DocumentSaveKind::kSaveAs:
      return SaveAs(target, *file);
    case DocumentSaveKind::kSaveACopy:
      return SaveACopy(target, *file);
  }
  return kFailure;
}
