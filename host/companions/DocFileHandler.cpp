// The base of document file handlers, and the host's own handler on the classes of the
// handler with user interface and of the server edition.
#include "vellora/CDocFileHandler.h"

#include "documents/DocumentServices.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kHostDocFileHandlerImpl{0xf0900};

vlhost::DocumentServiceCall CallOn(const char* operation, const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::DocumentServiceCall call;
  call.operation = operation;
  call.document = doc;
  call.uiFlags = uiFlags;
  return call;
}

void SetFileOf(vlhost::DocumentServiceCall& call, const VlFile* file) {
  if (!file) return;
  call.file = *file;
  call.hasFile = true;
}

// Sets a failure as the global error code; success leaves the code as it stands.
void Report(ErrorCode code) {
  if (code != kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
}

// Writes the database to file, as its new file or as a copy.
void WriteTo(const UIDRef& doc, const VlFile* file, bool16 asCopy) {
  IDataBase* db = doc.GetDataBase();
  if (!db || !file || file->IsEmpty()) {
    Report(kFailure);
    return;
  }
  Report(db->SaveAs(*file, asCopy));
}

}  // namespace

bool16 CDocFileHandler::CanSave(const UIDRef& doc) {
  const IDataBase* db = doc.GetDataBase();
  return db && !db->IsReadOnly() ? kTrue : kFalse;
}

void CDocFileHandler::Save(const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::RecordDocumentServiceCall(CallOn("Save", doc, uiFlags));
  IDataBase* db = doc.GetDataBase();
  Report(db ? db->Save() : kFailure);
}

bool16 CDocFileHandler::CanSaveAs(const UIDRef& doc) { return doc.GetDataBase() ? kTrue : kFalse; }

void CDocFileHandler::SaveAs(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                             FileTypeInfoID fileType) {
  vlhost::DocumentServiceCall call = CallOn("SaveAs", doc, uiFlags);
  SetFileOf(call, file);
  call.value = value;
  call.mode = static_cast<int32>(fileType.Get());
  vlhost::RecordDocumentServiceCall(std::move(call));
  WriteTo(doc, file, kFalse);
}

bool16 CDocFileHandler::CanSaveACopy(const UIDRef& doc) { return doc.GetDataBase() ? kTrue : kFalse; }

void CDocFileHandler::SaveACopy(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                                FileTypeInfoID fileType) {
  vlhost::DocumentServiceCall call = CallOn("SaveACopy", doc, uiFlags);
  SetFileOf(call, file);
  call.value = value;
  call.mode = static_cast<int32>(fileType.Get());
  vlhost::RecordDocumentServiceCall(std::move(call));
  WriteTo(doc, file, kTrue);
}

bool16 CDocFileHandler::CanRevert(const UIDRef& doc) {
  const IDataBase* db = doc.GetDataBase();
  return db && db->GetSysFile() && db->IsModified() ? kTrue : kFalse;
}

ErrorCode CDocFileHandler::Revert(const UIDRef& doc, Q7::UIFlags uiFlags) {
  vlhost::RecordDocumentServiceCall(CallOn("Revert", doc, uiFlags));
  const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
  const ErrorCode result = state ? state->revertResult : kFailure;
  Report(result);
  return result;
}

bool16 CDocFileHandler::CanClose(const UIDRef& doc) { return doc.GetDataBase() ? kTrue : kFalse; }

ErrorCode CDocFileHandler::Close(const UIDRef& doc, Q7::UIFlags uiFlags, uchar value, CloseCmdMode mode) {
  vlhost::DocumentServiceCall call = CallOn("Close", doc, uiFlags);
  call.value = value;
  call.mode = mode;
  vlhost::RecordDocumentServiceCall(std::move(call));
  const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
  const ErrorCode result = state ? state->closeResult : kFailure;
  Report(result);
  return result;
}

bool16 CDocFileHandler::CanHandleDocument(const UIDRef& doc) { return doc.GetDataBase() ? kTrue : kFalse; }

void CDocFileHandler::GetCopyFile(const UIDRef& doc, VlFile& file, bool16& nameOnly) {
  const IDataBase* db = doc.GetDataBase();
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
