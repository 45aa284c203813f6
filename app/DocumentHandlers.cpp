// The command-line host's document handlers.
#include "DocumentHandlers.h"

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

constexpr int32 kNoConversionMode = 0;
constexpr int32 kUndoSupported = 1;

ErrorCode Fail(ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code);
  return code;
}

ErrorCode RecoverDocument(ICommand* command) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  return recoversteps::RecoverThroughDocumentList(command, list.get(), kNoConversionMode, kUndoSupported);
}

ErrorCode OpenDocument(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal, int32 conversionMode,
                       bool16 useLockFile, int32 undoSupport, UIDRef& out) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return Fail(kFailure);
  IDocument* document = list->OpenDoc(file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport);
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
