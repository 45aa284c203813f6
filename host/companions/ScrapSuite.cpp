// The selection's scrap suite: copy, cut and paste of the selected page items through the
// plug-in's clipboard commands.
#include <memory>

#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataExchangeHandler.h"
#include "vellora/IHierarchy.h"
#include "vellora/IScrapController.h"
#include "vellora/IScrapSuite.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kScrapSuiteImpl{0xf0b44};

// Without a controller the handler is null. Callers see that through the scrap data they query
// from it, which is then null too.
InterfacePtr<IDataExchangeHandler> QueryHandler() {
  InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
  return InterfacePtr<IDataExchangeHandler>(controller ? controller->QueryCurrentScrapHandler() : nullptr);
}

class ScrapSuite : public CRvUnknown<IScrapSuite> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 CanCopy() const override { return Items().IsEmpty() ? kFalse : kTrue; }
  bool16 CanCut() const override { return CanCopy(); }
  bool16 CanPaste() const override {
    InterfacePtr<IPageItemScrapData> scrap(QueryHandler(), kPageItemScrapDataIID);
    // Pasting needs a selection as well as a filled scrap, because the parent for the new items is
    // taken from the first selected item.
    return scrap && !scrap->IsEmpty() && Parent().IsValid() ? kTrue : kFalse;
  }
  bool16 CanPasteAt() const override { return CanPaste(); }

  ErrorCode Copy() override {
    const UIDList items = Items();
    InterfacePtr<IDataExchangeHandler> handler = QueryHandler();
    InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
    if (items.IsEmpty() || !scrap) return kFailure;
    // The first copy has no root to copy into, so one is made here. The root is read again for the
    // command below, since the reference tested here was not valid.
    if (!scrap->GetRootNode().GetUID().IsValid()) handler->CreateScrapRoot();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    if (!data) return kFailure;
    data->Set(nullptr, new UIDList(items), scrap->GetRootNode(), nullptr);
    return CmdUtils::ProcessCommand(cmd.get());
  }

  ErrorCode Cut() override {
    // The list is taken before the copy, so the delete command works on the items selected at the
    // start. Copy reads the selection again for itself.
    const UIDList items = Items();
    // A failed copy ends the cut here, before anything is deleted.
    if (const ErrorCode copied = Copy(); copied != kSuccess) return copied;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    const ErrorCode cleared = CmdUtils::ProcessCommand(cmd.get());
    // The deleted items must not stay selected. A failed delete leaves the selection as it was.
    if (cleared == kSuccess) Selection()->Deselect();
    return cleared;
  }

  // The argument is ignored, and the items are pasted with no offset.
  ErrorCode Paste(int32) override { return PasteAt(RvPoint(0, 0)); }

  ErrorCode PasteAt(const RvPoint& by) override {
    InterfacePtr<IPageItemScrapData> scrap(QueryHandler(), kPageItemScrapDataIID);
    const UIDRef parent = Parent();
    if (!scrap || scrap->IsEmpty() || !parent.GetUID().IsValid()) return kFailure;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPasteCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    if (!data) return kFailure;
    data->Set(nullptr, scrap->CreateItemListCopy(), parent, nullptr);
    // kInvalidPoint stands for no position given and becomes a zero offset; any other point is
    // passed on as the offset.
    data->SetOffset(by == kInvalidPoint ? kZeroPoint : by);
    const ErrorCode pasted = CmdUtils::ProcessCommand(cmd.get());
    // After the command has run, its item list names the pasted items, and these become the new
    // selection.
    if (pasted == kSuccess) Selection()->SelectItems(cmd->GetItemListReference());
    return pasted;
  }

 private:
  static ISelection* Selection() {
    Utils<ISelectionUtils> utils;
    return utils ? utils->GetActiveSelection() : nullptr;
  }
  static UIDList Items() {
    ISelection* selection = Selection();
    // A text selection counts as no items, so copy, cut and paste are all refused while text is
    // selected.
    return selection && !selection->IsTextSelection() ? selection->GetItems() : UIDList();
  }
  // The parent of the first selected item.
  static UIDRef Parent() {
    const UIDList items = Items();
    IDataBase* db = items.GetDataBase();
    // The UID is checked against its database before it is instantiated, so an item that no longer
    // exists gives an invalid parent.
    if (items.IsEmpty() || !db || !db->IsValidUID(items.First())) return UIDRef();
    InterfacePtr<IHierarchy> first(static_cast<IHierarchy*>(db->Instantiate(items.First(), kHierarchyIID)));
    return first ? UIDRef(db, first->GetParentUID()) : UIDRef();
  }
};
VL_HOST_IMPLEMENTATION(ScrapSuite, kScrapSuiteImpl);

}  // namespace
