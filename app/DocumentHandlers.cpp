// The command-line host's document handlers.
#include "DocumentHandlers.h"

#include "Session.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/MFileUtility.h"
#include "vellora/UIDList.h"
#include "vlhost/OutputServices.h"
#include "vlhost/RecoverDocumentHandler.h"

namespace vlapp {
namespace {

// The answers the recovery flow knows: the file is gone; nothing names a document.
constexpr ErrorCode kRecoverFileNotFound = 260;
constexpr ErrorCode kRecoverNothingToRecover = 262;
constexpr int32 kNoConversionMode = 0;
constexpr int32 kUndoSupported = 1;
constexpr int16 kShowRecovered = 1;

ErrorCode Fail(ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code);
  return code;
}

bool Exists(const RvString& path) { return !path.IsEmpty() && MFileUtility(VlFile(path)).FileExists(); }

// The document list keeps the document's reference.
IDocument* Reopen(const IRecoverDocumentCmdData& data, IDocumentList& list) {
  if (!data.GetDocPath().IsEmpty())
    return Session::OpenDocument(list, VlFile(data.GetDocPath()), Q7::kFullUI, kTrue, kNoConversionMode, kTrue,
                                 kUndoSupported);
  const VlFile second(data.GetSecondPath());
  return list.NewDocFromFile(&second, 0, Q7::kFullUI, nullptr, kFalse, kUndoSupported);
}

ErrorCode RecoverDocument(ICommand* command) {
  InterfacePtr<IRecoverDocumentCmdData> data(command, UseDefaultIID());
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!data || !list) return Fail(kFailure);
  const bool titled = !data->GetDocPath().IsEmpty();
  if (!titled && data->GetSecondPath().IsEmpty()) return Fail(kRecoverNothingToRecover);
  if (!Exists(titled ? data->GetDocPath() : data->GetSecondPath())) return Fail(kRecoverFileNotFound);

  IDocument* document = Reopen(*data, *list);
  if (!document) {
    const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode();
    return left != kSuccess ? left : Fail(kFailure);
  }
  // A document that was never saved is known by an untitled name, not by the name of
  // its recovery file.
  if (!titled) document->SetName(RvString());
  // What the recovery brought back is not in the file: the document has unsaved changes.
  if (IDataBase* db = GetDataBase(document)) db->SetModified(kTrue);
  Session::StartHistory(document, true);
  command->SetItemList(UIDList(GetUIDRef(document)));
  data->SetResult(kShowRecovered);
  return kSuccess;
}

ErrorCode OpenDocument(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal, int32 conversionMode,
                       bool16 useLockFile, int32 undoSupport, UIDRef& out) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return Fail(kFailure);
  IDocument* document = Session::OpenDocument(*list, file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport);
  if (!document) {
    const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode();
    return left != kSuccess ? left : Fail(kFailure);
  }
  out = GetUIDRef(document);
  return kSuccess;
}

}  // namespace

void InstallDocumentHandlers() {
  vlhost::SetRecoverDocumentHandler(&RecoverDocument);
  vlhost::SetDocOpenHandler(&OpenDocument);
}

void RemoveDocumentHandlers() {
  vlhost::SetRecoverDocumentHandler({});
  vlhost::SetDocOpenHandler({});
}

}  // namespace vlapp
