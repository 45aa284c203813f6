// The recovery of one document through the document list's open path.
#include "RecoverDocument.h"

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/MFileUtility.h"
#include "vellora/UIDList.h"

namespace {

constexpr ErrorCode kRecoverFileNotFound = 260;
// Nothing names the document: no file, no recovery file of its own.
constexpr ErrorCode kRecoverNothingToRecover = 262;
// Missing plug-ins and conversions are asked about as for any open.
constexpr int32 kAskAboutConversion = 0;
constexpr int32 kWithUndo = 1;

ErrorCode Fail(ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code);
  return code;
}

// The document list keeps the document's reference.
IDocument* Open(const IRecoverDocumentCmdData& data, IDocumentList* list) {
  if (!data.GetDocPath().IsEmpty())
    return list->OpenDoc(VlFile(data.GetDocPath()), Q7::kFullUI, kTrue, kAskAboutConversion, kTrue, kWithUndo);
  const VlFile second(data.GetSecondPath());
  return list->NewDocFromFile(&second, 0, Q7::kFullUI, nullptr, kFalse, kWithUndo);
}

bool Names(const RvString& path) {
  return !path.IsEmpty() && MFileUtility(VlFile(path)).FileExists();
}

}  // namespace

ErrorCode RecoverDocumentFromCommand(ICommand* command) {
  InterfacePtr<IRecoverDocumentCmdData> data(command, UseDefaultIID());
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!data || !list) return Fail(kFailure);
  const bool titled = !data->GetDocPath().IsEmpty();
  if (!titled && data->GetSecondPath().IsEmpty()) return Fail(kRecoverNothingToRecover);
  if (!Names(titled ? data->GetDocPath() : data->GetSecondPath())) return Fail(kRecoverFileNotFound);

  IDocument* document = Open(*data, list.get());
  if (!document) {
    const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode();
    return left != kSuccess ? left : Fail(kFailure);
  }
  if (IDataBase* db = GetDataBase(document)) db->SetModified(kTrue);
  command->SetItemList(UIDList(GetUIDRef(document)));
  data->SetResult(1);
  return kSuccess;
}
