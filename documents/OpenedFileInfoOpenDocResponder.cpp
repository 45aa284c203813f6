// Records, when a document has been opened, the file it was opened from: the open
// command's file, or the file of the shared document data the command carries.
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IOpenedFileInfo.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CResponder.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentSharedData.h"
#include "vellora/IOpenFileCmdData.h"
#include "vellora/ISignalMgr.h"

namespace {

// Handles the signal in two steps: it first gets the document, the command that started the signal
// and the document's IOpenedFileInfo, then lets the signal data's flag choose which of the
// command's interfaces supplies the file. A missing interface at any step ends the work with the
// stored file unchanged.
constexpr ImplementationID kOpenedFileInfoOpenDocResponderImpl{0x1633c};

InterfacePtr<IDocument> DocumentOf(IDocumentSignalData* data) {
  const UIDRef& ref = data->GetDocument();
  if (!ref.GetDataBase()) return {};
  // The InterfacePtr takes over the reference Instantiate returns; the cast relies on kDocumentIID
  // being the interface asked for.
  return InterfacePtr<IDocument>(static_cast<IDocument*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kDocumentIID)));
}

class OpenedFileInfoOpenDocResponder : public CResponder {
 public:
  explicit OpenedFileInfoOpenDocResponder(IRvUnknown* boss) : CResponder(boss) {}

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    if (!data) return;
    InterfacePtr<IDocument> document = DocumentOf(data.get());
    InterfacePtr<ICommand> command(data->GetInitiator(), UseDefaultIID());
    if (!command || !document) return;
    InterfacePtr<IOpenedFileInfo> info(document, UseDefaultIID());
    if (!info) return;
    // With the flag clear the command carries the file itself; the return keeps the shared-data
    // path from running as well.
    if (!data->GetFlag()) {
      InterfacePtr<IOpenFileCmdData> openData(command, UseDefaultIID());
      if (openData) info->SetFile(openData->GetFile());
      return;
    }
    InterfacePtr<IDocumentSharedData> sharedData(command, UseDefaultIID());
    if (!sharedData) return;
    // Holding the shared pointer by value keeps the data alive until SetFile has returned.
    const boost::shared_ptr<DocumentSharedData> shared = sharedData->GetSharedData();
    if (shared) info->SetFile(shared->GetFile());
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(OpenedFileInfoOpenDocResponder, kOpenedFileInfoOpenDocResponderImpl);
