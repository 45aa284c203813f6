// New documents: made by the host's new-document command, which raises the new-document
// signals around the document list's NewDoc (the swatch lists take the application's
// swatches there, the watermark the session's).
#include "NewDocument.h"

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/INewDocCmdData.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace vlapp {

IDocument* MakeNewDocument(IDocumentList* list, bool reservedSwatchesOnly) {
  if (!list) return nullptr;
  Utils<IDocOpenUtils> opener;
  InterfacePtr<ICommand> command(opener ? opener->CreateNewDocCmd(Q7::kFullUI, nullptr, 0) : nullptr);
  if (!command) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return nullptr;
  }
  InterfacePtr<INewDocCmdData> settings(command, kNewDocCmdDataIID);
  if (settings) settings->SetSwatchOption(reservedSwatchesOnly ? kTrue : kFalse);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return nullptr;
  const UIDRef made = command->GetItemListReference().GetRef(0);
  if (!made.GetDataBase()) return nullptr;
  // The document list holds the document; the caller gets no reference of its own.
  InterfacePtr<IDocument> document(static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), IDocument::kDefaultIID)));
  return document.get();
}

}  // namespace vlapp
