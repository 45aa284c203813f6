// New documents start with the session's watermark, its color taken to the document's
// UI color of the same index.
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IWatermarkData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CResponder.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IUIColorUtils.h"

namespace {

constexpr ImplementationID kWatermarkNewOpenDocResponderImpl{0x16345};
constexpr ServiceID kAfterNewDocSignal{0xe0c};

class WatermarkNewOpenDocResponder : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    if (!signalMgr || signalMgr->GetSignalID() != kAfterNewDocSignal) return;
    CopyWorkspaceWatermarkToDocument(signalMgr);
  }

 private:
  static void CopyWorkspaceWatermarkToDocument(ISignalMgr* signalMgr) {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    if (!data) return;
    const UIDRef ref = data->GetDocument();
    if (!ref.GetDataBase()) return;
    InterfacePtr<IDocument> document(static_cast<IDocument*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kDocumentIID)));
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IWatermarkData> sessionData(workspace, UseDefaultIID());
    Utils<IWatermarkDataFacade> facade;
    if (!document || !sessionData || !facade) return;
    WatermarkSettings copy = *sessionData->GetData();
    Utils<IUIColorUtils> colors;
    // The session's record lives in the session database, where the application's UI
    // colors are no objects: it has no color of its own and stands for the default one.
    int32 index = -1;
    if (colors) index = copy.color == kInvalidUID ? kDefaultWatermarkColorIndex : colors->GetUIColorIndex(copy.color, nullptr);
    copy.color = index < 0 ? kInvalidUID : colors->GetNthUIColor(index, document.get());
    facade->SetWatermarkData(document->GetDocWorkSpace(), copy);
  }
};
QUIRE_IMPLEMENTATION(WatermarkNewOpenDocResponder, kWatermarkNewOpenDocResponderImpl);

}  // namespace
