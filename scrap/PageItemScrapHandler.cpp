// The clipboard handler of page items: it makes the scrap's root node, clears the scrap
// and names its flavor; the host base exchanges the content with other applications
// through the flavor helpers of its helper service.
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CDataExchangeHandler_Extensible.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IScrapData.h"
#include "vellora/LayoutIDs.h"

namespace {

class PageItemScrapHandler : public CDataExchangeHandler_Extensible {
 public:
  explicit PageItemScrapHandler(IRvUnknown* boss) : CDataExchangeHandler_Extensible(boss), fOwnBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fOwnBoss, iid); }
  void AddRef() const override { AddRefBoss(fOwnBoss); }
  void Release() const override { ReleaseBoss(fOwnBoss); }

  // The root is stored only when the command made one: a failed creation leaves the
  // scrap data as it was.
  void CreateScrapRoot() override {
    IDataBase* db = ::GetDataBase(fOwnBoss);
    if (!db) return;
    InterfacePtr<IDocument> root(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    if (!command) return;
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    if (!data) return;
    data->Set(db, kScrapRootNodeBoss, {kZeroPoint, kZeroPoint});
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return;
    const UIDList* items = command->GetItemList();
    if (!items || items->IsEmpty() || !items->First().IsValid()) return;
    InterfacePtr<IPageItemScrapData> scrap(fOwnBoss, kPageItemScrapDataIID);
    if (scrap) scrap->SetRootNode(items->GetRef(0));
  }

  // The root node stays; a record the boss lacks is skipped.
  void ClearScrap() override {
    if (InterfacePtr<IPageItemScrapData> scrap(fOwnBoss, kPageItemScrapDataIID); scrap) scrap->Clear();
    if (InterfacePtr<IPageItemLayerData> layers(fOwnBoss, kPageItemLayerDataIID); layers) layers->Clear();
    if (InterfacePtr<IScrapPointData> point(fOwnBoss, kScrapPointDataIID); point) point->SetPoint(kZeroPoint);
    if (InterfacePtr<IScrapPointData> point(fOwnBoss, kScrapPoint2DataIID); point) point->SetPoint(kZeroPoint);
    if (InterfacePtr<IScrapValueData> value(fOwnBoss, kScrapValueDataIID); value) value->SetValue(0);
    if (InterfacePtr<IScrapStateData> state(fOwnBoss, kScrapStateDataIID); state) {
      state->SetValue(0);
      if (ScrapStateRecord* record = state->GetRecord()) record->count = 0;
    }
  }

  bool16 IsScrapEmpty() override {
    InterfacePtr<IPageItemScrapData> scrap(fOwnBoss, kPageItemScrapDataIID);
    return scrap ? scrap->IsEmpty() : kTrue;
  }

  uint32 GetScrapFlavor() override { return kPageItemFlavor; }
  ServiceID GetHelperServiceID() override { return kPageItemDEHHelperService; }

 private:
  IRvUnknown* fOwnBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(PageItemScrapHandler, kPageItemScrapHandlerImpl);
