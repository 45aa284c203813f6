// The command-line host's document handlers.
#include "DocumentHandlers.h"

#include "Session.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/RecoverThroughDocumentList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/MFileUtility.h"
#include "vellora/UIDList.h"
#include "vlhost/OutputServices.h"
#include "vlhost/RecoverDocumentHandler.h"

namespace vlapp {
namespace {

// Two callbacks handed to the host, both working through the application's document list. Recovery
// runs the shared recovery steps, then starts the history of the document the command reports;
// opening goes through the session and hands the document back as a UIDRef. A failed open comes
// back as a code, and the global error is set by then as well.
constexpr int32 kNoConversionMode = 0;
constexpr int32 kUndoSupported = 1;

// Sets the global error and returns the same code, so one return statement does both.
ErrorCode Fail(ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code);
  return code;
}

ErrorCode RecoverDocument(ICommand* command) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  const ErrorCode result = recoversteps::RecoverThroughDocumentList(command, list.get(), kNoConversionMode, kUndoSupported);
  // What the recovery did to set the document up is no step anyone can undo.
  if (result == kSuccess)
    if (const UIDList* items = command->GetItemList(); items && items->Length() > 0 && items->GetDataBase()) {
      // The recovered document is item 0 of the command's list; with an empty list no history is
      // started.
      IDataBase* db = items->GetDataBase();
      InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(items->At(0), IDocument::kDefaultIID)));
      Session::StartHistory(document.get(), recoversteps::WasRecovered(db));
    }
  return result;
}

ErrorCode OpenDocument(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal, int32 conversionMode,
                       bool16 useLockFile, int32 undoSupport, UIDRef& out) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return Fail(kFailure);
  IDocument* document = Session::OpenDocument(*list, file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport);
  if (!document) {
    // An error already left by the open is kept, as it says more than kFailure, which is used only
    // when nothing was set.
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
