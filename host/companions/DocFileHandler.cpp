// The base of document file handlers, and the host's own handler on the classes of the
// handler with user interface and of the server edition.
//
// Saving runs the document's own save with the document signals around it; saving over
// a file that exists asks first, as the host's save dialog would; closing asks whether
// to save a modified document and closes it through the document list.
#include "vellora/CDocFileHandler.h"

#include <filesystem>

#include "documents/DocumentServices.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IDocumentUtils.h"
#include "documents/IRvLockFile.h"
#include "documents/IRvLockFileFactory.h"
#include "vellora/CAlert.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IActiveContext.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kHostDocFileHandlerImpl{0xf0900};
constexpr ErrorCode kCancelled = 2;

// The document signals raised around the operations.
constexpr ServiceID kBeforeSaveDocSignal{0xe10};
constexpr ServiceID kAfterSaveDocSignal{0xe11};
constexpr ServiceID kBeforeSaveAsDocSignal{0xe12};
constexpr ServiceID kAfterSaveAsDocSignal{0xe13};
constexpr ServiceID kBeforeSaveACopyDocSignal{0xe14};
constexpr ServiceID kDuringSaveACopyDocSignal{0xe15};
constexpr ServiceID kAfterSaveACopyDocSignal{0xe16};
constexpr ServiceID kBeforeRevertDocSignal{0xe17};
constexpr ServiceID kAfterRevertDocSignal{0xe18};
constexpr ServiceID kBeforeCloseDocSignal{0xe19};
constexpr ServiceID kAfterCloseDocSignal{0xe1a};

IDataBase* OpenDataBaseOf(const UIDRef& doc);

// The record names the document's file (the one a copy came from, else its own) while it
// is open: a reader of the record must not reach the database after its close.
vlhost::DocumentServiceCall CallOn(const char* operation, const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::DocumentServiceCall call;
  call.operation = operation;
  call.document = doc;
  call.uiFlags = uiFlags;
  if (IDataBase* db = OpenDataBaseOf(doc)) {
    const VlFile* file = db->GetSourceFile() ? db->GetSourceFile() : db->GetSysFile();
    if (file) {
      call.file = *file;
      call.hasFile = true;
    }
  }
  return call;
}

void SetFileOf(vlhost::DocumentServiceCall& call, const VlFile* file) {
  if (!file) return;
  call.file = *file;
  call.hasFile = true;
}

// Sets a failure as the global error code unless one is set; success leaves it.
void Report(ErrorCode code) {
  if (code != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
}

// A reference may outlive its database: only an open one is reached through it.
IDataBase* OpenDataBaseOf(const UIDRef& doc) {
  IDataBase* db = doc.GetDataBase();
  if (!db) return nullptr;
  for (IDataBase* open : vlhost::OpenDataBases())
    if (open == db) return db;
  return nullptr;
}

// The open document the reference names, with a reference; nil when it is closed.
InterfacePtr<IDocument> DocumentOf(const UIDRef& doc) {
  IDataBase* db = OpenDataBaseOf(doc);
  InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(doc.GetUID(), kDocumentIID)) : nullptr);
  if (document && !document->IsOpen()) document.reset();
  return document;
}

// A document that has never been saved goes to a file a dialog would choose; there is none.
void NoFileToSaveTo() {
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return;
  const RvString message("no file to save the document to: it has never been saved", RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(kFailure, &message);
}

void Signal(ServiceID signal, const UIDRef& doc, const VlFile& file, Q7::UIFlags uiFlags) {
  InterfacePtr<ISignalMgr> manager(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(manager, UseDefaultIID());
  if (!manager || !data) return;
  data->Set(nullptr, file, doc, uiFlags);
  manager->Signal(signal, ISignalMgr::kCallAll);
}

VlFile FileOf(const UIDRef& doc) {
  IDataBase* db = OpenDataBaseOf(doc);
  const VlFile* file = db ? db->GetSysFile() : nullptr;
  return file ? *file : VlFile();
}

// Whether another process holds the file open: its lock file is there and cannot even be
// read. Nothing is taken.
bool HeldElsewhere(const VlFile& file) {
  Utils<IRvLockFileFactory> factory;
  InterfacePtr<IRvLockFile> lock(factory ? factory->CreateLockFile() : nullptr);
  if (!lock) return false;
  lock->Init(file);
  if (!lock->Exists()) return false;
  const bool readable = lock->OpenReadOnly();
  lock->Close();
  return !readable;
}

bool SameFile(const VlFile& a, const VlFile& b) {
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a.GetPath(), ea);
  const auto cb = std::filesystem::weakly_canonical(b.GetPath(), eb);
  return (ea ? a.GetPath() : ca) == (eb ? b.GetPath() : cb);
}

// Saving over a file that is there asks first, as the save dialog does; the file of
// this document, or of one open here or in another process (which the save refuses), is
// not asked about.
// False when the answer is Cancel (the global error is then 2).
bool MayReplace(const UIDRef& doc, const VlFile& file, Q7::UIFlags uiFlags) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file.GetPath(), ec))) return true;
  if (const VlFile own = FileOf(doc); !own.IsEmpty() && SameFile(own, file)) return true;
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if ((list && list->FindDocByFile(file)) || HeldElsewhere(file)) return true;

  RvString message("\xE2\x80\x9C^1\xE2\x80\x9D already exists. Do you want to replace it?");
  message.Translate();
  RvString name;
  FileUtils::GetFileName(file, name);
  name.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, name);
  constexpr int16 kReplace = 1, kCancelButton = 2;
  const int16 answer =
      CAlert::ModalAlert(message, RvString("Replace"), RvString("Cancel"), RvString(), kCancelButton, kCancelButton, uiFlags);
  if (answer == kReplace) return true;
  ErrorUtils::RvSetGlobalErrorCode(kCancelled);
  return false;
}

}  // namespace

bool16 CDocFileHandler::CanSave(const UIDRef& doc) {
  const IDataBase* db = OpenDataBaseOf(doc);
  return db && !db->IsReadOnly() ? kTrue : kFalse;
}

void CDocFileHandler::Save(const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::RecordDocumentServiceCall(CallOn("Save", doc, uiFlags));
  InterfacePtr<IDocument> document(DocumentOf(doc));
  if (!document) return Report(kFailure);
  // A document never saved has no file of its own to go to: that is a Save As.
  const VlFile file = FileOf(doc);
  if (file.IsEmpty()) return SaveAs(doc, nullptr, uiFlags, 0, kInvalidFileTypeInfoID);
  Signal(kBeforeSaveDocSignal, doc, file, uiFlags);
  const ErrorCode result = document->Save();
  Report(result);
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) Signal(kAfterSaveDocSignal, doc, file, uiFlags);
}

bool16 CDocFileHandler::CanSaveAs(const UIDRef& doc) { return OpenDataBaseOf(doc) ? kTrue : kFalse; }

void CDocFileHandler::SaveAs(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                             FileTypeInfoID fileType) {
  vlhost::DocumentServiceCall call = CallOn("SaveAs", doc, uiFlags);
  SetFileOf(call, file);
  call.value = value;
  call.mode = static_cast<int32>(fileType.Get());
  vlhost::RecordDocumentServiceCall(std::move(call));
  InterfacePtr<IDocument> document(DocumentOf(doc));
  // There is no save dialog to choose a file.
  if (!document) return Report(kFailure);
  if (!file || file->IsEmpty()) return NoFileToSaveTo();
  if (!MayReplace(doc, *file, uiFlags)) return;
  Signal(kBeforeSaveAsDocSignal, doc, *file, uiFlags);
  Report(document->SaveAs(*file));
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) Signal(kAfterSaveAsDocSignal, doc, *file, uiFlags);
}

bool16 CDocFileHandler::CanSaveACopy(const UIDRef& doc) { return OpenDataBaseOf(doc) ? kTrue : kFalse; }

void CDocFileHandler::SaveACopy(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                                FileTypeInfoID fileType) {
  vlhost::DocumentServiceCall call = CallOn("SaveACopy", doc, uiFlags);
  SetFileOf(call, file);
  call.value = value;
  call.mode = static_cast<int32>(fileType.Get());
  vlhost::RecordDocumentServiceCall(std::move(call));
  InterfacePtr<IDocument> document(DocumentOf(doc));
  if (!document || !file || file->IsEmpty()) return Report(kFailure);
  if (!MayReplace(doc, *file, uiFlags)) return;
  Signal(kBeforeSaveACopyDocSignal, doc, *file, uiFlags);
  Signal(kDuringSaveACopyDocSignal, doc, *file, uiFlags);
  Report(document->SaveACopy(*file));
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) Signal(kAfterSaveACopyDocSignal, doc, *file, uiFlags);
}

bool16 CDocFileHandler::CanRevert(const UIDRef& doc) {
  const IDataBase* db = OpenDataBaseOf(doc);
  return db && db->GetSysFile() && db->IsModified() ? kTrue : kFalse;
}

// The document is closed and its file opened again: what was saved last comes back as a
// new document in its place, with as many windows as it had, in front if it was.
ErrorCode CDocFileHandler::Revert(const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::RecordDocumentServiceCall(CallOn("Revert", doc, uiFlags));
  const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
  if (const ErrorCode refused = state ? state->revertResult : kFailure; refused != kSuccess) {
    Report(refused);
    return refused;
  }
  InterfacePtr<IDocument> document(DocumentOf(doc));
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!document || !list) {
    Report(kFailure);
    return kFailure;
  }
  const VlFile file = FileOf(doc);
  if (file.IsEmpty()) {
    const RvString message("the document has never been saved: there is no file to revert to", RvString::kNoTranslate);
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure, &message);
    return ErrorUtils::RvGetGlobalErrorCode();
  }
  // The file may have gone since it was opened: the document is kept then.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file.GetPath(), ec)) {
    const RvString message(("the file to revert to is gone: " + file.GetPathString()).c_str(), RvString::kNoTranslate);
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure, &message);
    return ErrorUtils::RvGetGlobalErrorCode();
  }
  InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
  const int32 windowCount = windows ? windows->GetWindowCount() : 0;
  windows.reset();
  const bool wasFront = GetActiveContext()->GetContextDocument() == document.get();
  IDataBase* db = OpenDataBaseOf(doc);
  const bool16 readOnly = db && db->IsReadOnly() ? kTrue : kFalse;

  Signal(kBeforeRevertDocSignal, doc, file, uiFlags);
  vlhost::NotifyBeforeRevert(db);
  if (wasFront) vlhost::SetFrontDocument(nullptr);
  list->CloseDoc(document.get());
  document.reset();
  constexpr int32 kNoConversionMode = 0, kUndoSupported = 1;
  IDocument* reopened = list->OpenDoc(file, uiFlags, kTrue, kNoConversionMode, readOnly ? kFalse : kTrue, kUndoSupported);
  if (!reopened) {
    Report(kFailure);
    return ErrorUtils::RvGetGlobalErrorCode();
  }
  InterfacePtr<IDocumentWindowList> reopenedWindows(reopened, UseDefaultIID());
  for (int32 w = 0; reopenedWindows && w < windowCount; ++w) reopenedWindows->OpenWindow();
  if (wasFront) vlhost::SetFrontDocument(reopened);
  Signal(kAfterRevertDocSignal, ::GetUIDRef(reopened), file, uiFlags);
  return kSuccess;
}

bool16 CDocFileHandler::CanClose(const UIDRef& doc) { return OpenDataBaseOf(doc) ? kTrue : kFalse; }

// value allows a Cancel when the close asks whether to save.
ErrorCode CDocFileHandler::Close(const UIDRef& doc, Q7::UIFlags uiFlags, uchar value, CloseCmdMode mode) {
  vlhost::DocumentServiceCall call = CallOn("Close", doc, uiFlags);
  call.value = value;
  call.mode = mode;
  vlhost::RecordDocumentServiceCall(std::move(call));
  const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
  if (const ErrorCode refused = state ? state->closeResult : kFailure; refused != kSuccess) {
    Report(refused);
    return refused;
  }
  InterfacePtr<IDocument> document(DocumentOf(doc));
  if (!document) return kSuccess;  // closed already
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) {
    Report(kFailure);
    return kFailure;
  }
  if (uiFlags != Q7::kSuppressUI && document->IsModified()) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
    if (utils && !utils->AskSaveBeforeClose(document.get(), value ? kTrue : kFalse)) {
      Report(kCancelled);
      return ErrorUtils::RvGetGlobalErrorCode();
    }
  }
  const VlFile file = FileOf(doc);
  Signal(kBeforeCloseDocSignal, doc, file, uiFlags);
  list->CloseDoc(document.get());
  document.reset();
  // The document is gone: the signal names its file only.
  Signal(kAfterCloseDocSignal, UIDRef::gNull, file, uiFlags);
  return kSuccess;
}

bool16 CDocFileHandler::CanHandleDocument(const UIDRef& doc) { return OpenDataBaseOf(doc) ? kTrue : kFalse; }

void CDocFileHandler::GetCopyFile(const UIDRef& doc, VlFile& file, bool16& nameOnly) {
  const IDataBase* db = OpenDataBaseOf(doc);
  const VlFile* own = db ? db->GetSysFile() : nullptr;
  nameOnly = own ? kFalse : kTrue;
  file = own ? *own : VlFile();
}

void CDocFileHandler::HandleCheckIn(const UIDRef& doc, const VlFile* file, const RvString& comment) {
  vlhost::DocumentServiceCall call = CallOn("HandleCheckIn", doc, Q7::kFullUI);
  SetFileOf(call, file);
  call.text = comment.GetUTF8String();
  vlhost::RecordDocumentServiceCall(std::move(call));
}

void CDocFileHandler::HandleCheckOut(const UIDRef& doc) {
  vlhost::RecordDocumentServiceCall(CallOn("HandleCheckOut", doc, Q7::kFullUI));
}

bool16 CDocFileHandler::HandleCanRevert(const UIDRef&) { return kFalse; }

ErrorCode CDocFileHandler::CheckAction(const UIDRef&, const DocActionID&, Q7::UIFlags) { return kSuccess; }

namespace {

class HostDocFileHandler : public CDocFileHandler {
 public:
  using CDocFileHandler::CDocFileHandler;
};
VL_HOST_IMPLEMENTATION(HostDocFileHandler, kHostDocFileHandlerImpl);

}  // namespace
