// The page items' own copy, paste and delete commands, which the clipboard commands ask
// each item for. A copy takes the item's whole branch along, interface by interface
// through the scrap utilities; a delete takes the branch away.
#include <algorithm>
#include <deque>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scrap/ICopyCmdData.h"
#include "scrap/IScrapUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemTransform.h"
#include "vellora/ILinkedItemsData.h"
#include "vellora/ITransformUtils.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/IPageItemCopyCommands.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/MultiState.h"

namespace {

constexpr ImplementationID kPageItemCopyCommandsImpl{0xf0b40};
constexpr ImplementationID kCopyPageItemCmdImpl{0xf0b41};
constexpr ImplementationID kDeletePageItemCmdImpl{0xf0b42};
constexpr ImplementationID kDissolveContainerCmdImpl{0xf0b43};
constexpr ClassID kCopyPageItemCmdBoss{0xf8f20};
constexpr ClassID kDeletePageItemCmdBoss{0xf8f21};

InterfacePtr<IHierarchy> Node(IDataBase* db, UID uid) {
  return InterfacePtr<IHierarchy>(db && uid.IsValid() && db->IsValidUID(uid)
                                      ? static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID))
                                      : nullptr);
}

// Moves a copied branch by the offset, a distance on the pasteboard: through the top
// item's transform, so that a rotated or scaled item moves as far as an upright one and
// its children go with it; the paths themselves keep their inner coordinates.
void MoveBranch(IDataBase* db, const std::vector<UID>& branch, const RvPoint& by) {
  if ((by.X() == 0 && by.Y() == 0) || branch.empty()) return;
  InterfacePtr<IItemTransform> transform(static_cast<IItemTransform*>(db->Instantiate(branch.front(), kItemTransformIID)));
  if (transform) {
    RvPoint step = by;
    // Under a transformed parent the distance is the parent's inner one.
    InterfacePtr<IHierarchy> node(transform, kHierarchyIID);
    InterfacePtr<IHierarchy> parent(node ? node->QueryParent() : nullptr);
    RvMatrix toParent;
    if (parent && InvertMatrix(InnerToPasteboardMatrix(parent.get()), &toParent))
      step = toParent.Transform(by) - toParent.Transform(RvPoint(0, 0));
    transform->MoveBy(step);
    return;
  }
  // An item without a transform has its paths in its parent's coordinates.
  for (UID uid : branch) {
    InterfacePtr<IPathGeometry> path(static_cast<IPathGeometry*>(db->Instantiate(uid, kPathGeometryIID)));
    if (!path) continue;
    for (int32 p = 0; p < path->GetNumPaths(); ++p)
      for (int32 n = 0; n < path->GetNumPoints(p); ++n) {
        const RvPathPoint point = path->GetNthPoint(p, n);
        path->ReplacePoint(
            p, n, RvPathPoint(point.GetLeftDirection() + by, point.GetAnchor() + by, point.GetRightDirection() + by));
      }
  }
}

// Copies one item with its branch into the record's target under the target's parent,
// moved by the record's offset; its item list then names the copy of the item.
class CopyPageItemCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Copy Page Item", RvString::kNoTranslate); }
  void SetUpTarget() override {
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    if (data && data->GetTarget().GetDataBase()) SetTarget(data->GetTarget().GetDataBase());
  }
  void Do() override {
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    const UIDList* items = data ? data->GetItemList() : nullptr;
    IDataBase* target = data ? data->GetTarget().GetDataBase() : nullptr;
    if (!items || items->IsEmpty() || !items->GetDataBase() || !target)
      return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    Utils<IScrapUtils> utils;
    if (!utils) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    if (map) map->BeginTransfer(items->GetDataBase(), target);
    const UID copy = CopyBranch(*utils.get(), items->GetRef(0), target, data->GetTarget().GetUID(), data->GetOffset());
    if (map) map->EndTransfer();
    if (!copy.IsValid()) {
      if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    SetItemList(UIDList(target, copy));
  }

 private:
  // Breadth first, so that the tree's depth costs no stack and siblings keep their order.
  static UID CopyBranch(IScrapUtils& utils, const UIDRef& source, IDataBase* target, UID parent, const RvPoint& by) {
    IDataBase* sourceDB = source.GetDataBase();
    struct Pending {
      UID from, under;
      int32 state;  // the state of under that takes the copy; kNoState for its children
    };
    std::deque<Pending> pending{{source.GetUID(), parent, IMultiStateObject::kNoState}};
    std::unordered_set<UID> seen;
    std::vector<UID> made;
    UID top = kInvalidUID;
    while (!pending.empty()) {
      const Pending next = pending.front();
      pending.pop_front();
      // A damaged tree that loops is copied once round.
      if (!seen.insert(next.from).second) continue;
      const UID copy = utils.CopyPageItem(UIDRef(sourceDB, next.from), target, nullptr);
      if (!copy.IsValid() || ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return kInvalidUID;
      made.push_back(copy);
      if (!top.IsValid()) top = copy;
      if (next.under.IsValid() && next.state != IMultiStateObject::kNoState) {
        InterfacePtr<IMultiStateObject> into(static_cast<IMultiStateObject*>(target->Instantiate(next.under, kMultiStateObjectIID)));
        if (!into || !into->AddItem(copy, next.state)) return kInvalidUID;
      } else if (next.under.IsValid()) {
        InterfacePtr<IHierarchy> into = Node(target, next.under);
        if (!into || !into->AddChild(copy)) return kInvalidUID;
      }
      InterfacePtr<IMultiStateObject> states(static_cast<IMultiStateObject*>(sourceDB->Instantiate(next.from, kMultiStateObjectIID)));
      if (states) {
        // Every state comes along, each with its items, and the same one active.
        InterfacePtr<IMultiStateObject> copied(static_cast<IMultiStateObject*>(target->Instantiate(copy, kMultiStateObjectIID)));
        if (!copied || !CopyStates(*states, *copied)) return kInvalidUID;
        for (int32 s = 0; s < states->GetStateCount(); ++s) {
          const int32 value = states->GetNthState(s);
          for (int32 i = 0; i < states->GetItemCount(value); ++i)
            pending.push_back({states->GetNthItem(value, i), copy, value});
        }
        continue;
      }
      InterfacePtr<IHierarchy> node = Node(sourceDB, next.from);
      for (int32 i = 0; node && i < node->GetChildCount(); ++i)
        pending.push_back({node->GetChildUID(i), copy, IMultiStateObject::kNoState});
    }
    MoveBranch(target, made, by);
    return top;
  }

  // The target's states made those of the source, in the source's order.
  static bool CopyStates(const IMultiStateObject& source, IMultiStateObject& target) {
    std::vector<int32> values;
    for (int32 s = 0; s < source.GetStateCount(); ++s) values.push_back(source.GetNthState(s));
    for (int32 s = target.GetStateCount() - 1; s >= 0; --s)
      if (std::find(values.begin(), values.end(), target.GetNthState(s)) == values.end() &&
          !target.RemoveState(target.GetNthState(s)))
        return false;
    for (int32 s = 0; s < static_cast<int32>(values.size()); ++s)
      if (!HasState(target, values[static_cast<size_t>(s)]) && !target.AddState(values[static_cast<size_t>(s)], s))
        return false;
    target.SetActiveState(source.GetActiveState(), 0);
    return true;
  }
  static bool HasState(const IMultiStateObject& object, int32 value) {
    for (int32 s = 0; s < object.GetStateCount(); ++s)
      if (object.GetNthState(s) == value) return true;
    return false;
  }
};
VL_HOST_IMPLEMENTATION(CopyPageItemCmd, kCopyPageItemCmdImpl);

// Deletes the items of its item list, each with its branch, taking each out of its parent.
class DeletePageItemCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Delete", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (UID uid : items) {
      if (!uid.IsValid() || !db->IsValidUID(uid)) continue;
      if (InterfacePtr<IHierarchy> node = Node(db, uid); node)
        if (InterfacePtr<IHierarchy> parent(node->QueryParent()); parent) parent->RemoveChild(uid);
      vlhost::DeleteBranch(db, uid);
    }
  }
};
VL_HOST_IMPLEMENTATION(DeletePageItemCmd, kDeletePageItemCmdImpl);

// Each container of the item list with one child: the child takes the container's place
// in its parent, and the container goes.
class DissolveContainerCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Ungroup", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    for (UID uid : items) {
      InterfacePtr<IHierarchy> node = Node(db, uid);
      InterfacePtr<IHierarchy> parent(node ? node->QueryParent() : nullptr);
      if (!parent || node->GetChildCount() != 1) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      const UID child = node->GetChildUID(0);
      const int32 at = parent->GetChildIndex(uid);
      node->RemoveChild(child);
      parent->RemoveChild(uid);
      if (!parent->AddChild(child, at)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      node.reset();
      db->DeleteUID(uid);
    }
  }
};
VL_HOST_IMPLEMENTATION(DissolveContainerCmd, kDissolveContainerCmdImpl);

class PageItemCopyCommands : public CRvUnknown<IPageItemCopyCommands> {
 public:
  using CRvUnknown::CRvUnknown;

  ICommand* CreateCopyCommand(ICommand* parentCmd, IDataBase* targetDB, const UID& targetParent, const RvPoint* offset,
                              bool16) override {
    return MakeCopy(parentCmd, targetDB, targetParent, offset);
  }
  ICommand* CreatePasteCommand(ICommand* parentCmd, IDataBase* targetDB, const UID& targetParent, const RvPoint* offset,
                               bool16) override {
    return MakeCopy(parentCmd, targetDB, targetParent, offset);
  }
  ICommand* CreateDeleteCommand(bool16) override {
    ICommand* cmd = CmdUtils::CreateCommand(kDeletePageItemCmdBoss);
    if (cmd) cmd->SetItemList(UIDList(::GetDataBase(this), ::GetUID(this)));
    return cmd;
  }
  bool16 HasLinkedItems() const override { return GetLinkedItems().IsEmpty() ? kFalse : kTrue; }
  UIDList GetLinkedItems() const override {
    InterfacePtr<ILinkedItemsData> links(const_cast<PageItemCopyCommands*>(this), kLinkedItemsDataIID);
    return links ? links->GetLinkedItems() : UIDList(::GetDataBase(this));
  }

 private:
  ICommand* MakeCopy(ICommand* parentCmd, IDataBase* targetDB, UID targetParent, const RvPoint* offset) {
    IDataBase* db = ::GetDataBase(this);
    if (!db || !targetDB) return nullptr;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyPageItemCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    if (!data) return nullptr;
    data->Set(parentCmd, new UIDList(db, ::GetUID(this)), UIDRef(targetDB, targetParent), nullptr);
    if (offset) data->SetOffset(*offset);
    return cmd.forget();
  }
};
VL_HOST_IMPLEMENTATION(PageItemCopyCommands, kPageItemCopyCommandsImpl);

}  // namespace
