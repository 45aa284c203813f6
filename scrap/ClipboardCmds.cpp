// The page-item clipboard commands: copy, paste, duplicate and clear. None of them copies
// or deletes an item itself: each item builds the command that does it for that item
// (IPageItemCopyCommands), which runs at once as a sub-command.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IFrameContentState.h"
#include "vellora/IHierarchy.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/IOwningLayer.h"
#include "vellora/IPageItemCopyCommands.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/ISubCommandList.h"
#include "vellora/ISwatchConversionQuery.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vellora/SequenceCmd.h"

namespace {

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

InterfacePtr<IDocumentLayers> QueryDocumentLayers(IDataBase* db) {
  InterfacePtr<IDocument> document = Open<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, kDocumentIID);
  return InterfacePtr<IDocumentLayers>(document, kDocumentLayersIID);
}

void SetUpTargetFromData(Command& cmd, IRvUnknown* boss) {
  InterfacePtr<ICopyCmdData> data(boss, kCopyCmdDataIID);
  if (data && data->GetTarget().GetDataBase()) cmd.SetTarget(data->GetTarget().GetDataBase());
}

// The layer of an item, as its position in the document's layer order; -1 for none.
struct LayerOfItem {
  int32 index = -1;
  bool16 flag = kFalse;
  bool found = false;
};
LayerOfItem FindLayerOfItem(IDataBase* db, IHierarchy* item, IDocumentLayers* layers) {
  LayerOfItem result;
  Utils<ILayerLookupUtils> lookup;
  const UID owner = lookup && item ? lookup->GetOwningLayerUID(item) : kInvalidUID;
  InterfacePtr<IOwningLayer> layer = Open<IOwningLayer>(db, owner);
  if (!layer) return result;
  InterfacePtr<ILayerEntry> entry(layer->QueryLayerEntry());
  result.found = true;
  result.flag = layer->GetLayerFlag();
  result.index = entry && layers ? layers->IndexOfLayer(::GetUID(entry.get())) : -1;
  return result;
}

class CopyCmd : public Command {
 public:
  explicit CopyCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    InterfacePtr<ISubCommandList> subCommands(fBoss, kSubCommandListIID);
    if (!data || !data->GetItemList()) return;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    UIDList working(*data->GetItemList());
    IDataBase* sourceDB = working.GetDataBase();
    InterfacePtr<IDocumentLayers> layers = QueryDocumentLayers(sourceDB);
    std::vector<int32> indices;
    indices.reserve(static_cast<size_t>(working.Length()));
    const UIDRef target = data->GetTarget();
    data->SetCopyFlag(kTrue);
    InterfacePtr<IPrivateCopyCmdData> options(fBoss, kPrivateCopyCmdDataIID);
    UIDList made(target.GetDataBase());
    bool16 layerFlag = kFalse;
    for (int32 i = 0; i < working.Length(); ++i) {
      const UIDRef ref = working.GetRef(i);
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      if (!item) continue;
      InterfacePtr<ICommand> cmd(item->CreateCopyCommand(this, target.GetDataBase(), target.GetUID(), nullptr, kTrue));
      if (!cmd) continue;
      InterfacePtr<IHierarchy> node(item, kHierarchyIID);
      const LayerOfItem layer = FindLayerOfItem(ref.GetDataBase(), node.get(), layers.get());
      if (layer.found) layerFlag = layer.flag;
      const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
      const UIDList* copies = result == kSuccess ? cmd->GetItemList() : nullptr;
      if (copies) made.Append(*copies);
      // One entry per new item, so that the indices keep in line with the items.
      const int32 count = copies && copies->Length() > 0 ? copies->Length() : 0;
      for (int32 n = 0; n < count; ++n) indices.push_back(layer.index);
      // A failing copy ends the copy with its error, as a failing paste does.
      if (result != kSuccess) break;
      if (subCommands) subCommands->AddCommand(cmd.forget());
    }
    SetItemList(made);
    IRvUnknown* extra = data->GetExtra();
    InterfacePtr<IRvUnknown> scrapBoss;
    if (extra) {
      extra->AddRef();
      scrapBoss = InterfacePtr<IRvUnknown>(extra);
    } else {
      InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
      if (controller) scrapBoss = InterfacePtr<IRvUnknown>(controller->QueryCurrentScrapHandler());
    }
    if (scrapBoss && ErrorUtils::RvGetGlobalErrorCode() == kSuccess)
      FillScrap(scrapBoss.get(), options.get(), made, indices, layers.get(), layerFlag, sourceDB);
    data->ReleaseExtra();
    if (sequence) CmdUtils::EndCommandSequence(sequence);
  }

 private:
  static void FillScrap(IRvUnknown* boss, IPrivateCopyCmdData* options, const UIDList& made,
                        std::vector<int32>& indices, IDocumentLayers* layers, bool16 layerFlag, IDataBase* sourceDB) {
    InterfacePtr<IPageItemScrapData> scrap(boss, kPageItemScrapDataIID);
    InterfacePtr<IPageItemLayerData> layerData(boss, kPageItemLayerDataIID);
    if (!scrap || !layerData) return;
    const bool append = options && options->GetAppendToScrap();
    if (!append) {
      scrap->SetItemList(made);
      layerData->SetItemList(made);
      Q7Vector<RvString> names;
      const int32 count = layers ? layers->Count() : 0;
      names.reserve(static_cast<size_t>(count));
      for (int32 n = 0; n < count; ++n) {
        InterfacePtr<ILayerEntry> entry(layers->QueryNthLayer(n));
        names.push_back(entry ? entry->GetName() : RvString());
      }
      layerData->SetLayerNames(names);
      layerData->SetFlag(layerFlag);
      layerData->SetItemLayerIndices(Q7Vector<int32>(indices.begin(), indices.end()));
      return;
    }
    // A list cleared or read empty takes no appended items: made active first, the scrap
    // keeps in step with the layer data.
    if (scrap->IsEmpty()) scrap->SetItemList(UIDList(made.GetDataBase()));
    scrap->AppendItems(made);
    std::unique_ptr<UIDList> combined(layerData->CreateItemListCopy());
    const int32 oldCount = combined->Length();
    const int32 newCount = made.Length();
    for (UID uid : made) combined->Append(uid);
    layerData->SetItemList(*combined);
    std::unique_ptr<Q7Vector<int32>> stored(layerData->CreateItemLayerIndexListCopy());
    for (size_t u = 0; u < indices.size(); ++u) {
      int32 entry = indices[u];
      if (entry < 0 && made.GetDataBase() == sourceDB) {
        const int64 at = static_cast<int64>(oldCount) - newCount + static_cast<int64>(u);
        // A position outside the stored indices names no layer.
        entry = at >= 0 && at < static_cast<int64>(stored->size()) ? (*stored)[static_cast<size_t>(at)] : -1;
      }
      stored->push_back(entry);
    }
    layerData->SetItemLayerIndices(*stored);
  }
};
QUIRE_IMPLEMENTATION(CopyCmd, kCopyCmdImpl);

class PasteCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;

 protected:
  RvString* CreateName() override { return new RvString("Paste", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    if (IsDone()) return;
    BeginSequence();
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    InterfacePtr<ISubCommandList> subCommands(fBoss, kSubCommandListIID);
    const UIDList items = data && data->GetItemList() ? *data->GetItemList() : UIDList();
    const UIDRef target = data ? data->GetTarget() : UIDRef();
    const RvPoint offset = data ? data->GetOffset() : RvPoint(0, 0);
    UIDList made(target.GetDataBase());
    // The conversion question is asked afresh for each paste.
    if (Utils<ISwatchConversionQuery> query; query) query->NotifyPasteStart();
    for (int32 i = 0; i < items.Length(); ++i) {
      const UIDRef ref = items.GetRef(i);
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      if (!item) continue;
      InterfacePtr<ICommand> cmd(item->CreatePasteCommand(this, target.GetDataBase(), target.GetUID(), &offset, kTrue));
      if (!cmd) continue;
      if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) break;
      if (const UIDList* copies = cmd->GetItemList()) made.Append(*copies);
      if (subCommands) subCommands->AddCommand(cmd.forget());
    }
    EndSequence();
    SetItemList(made);
  }
};
QUIRE_IMPLEMENTATION(PasteCmd, kPasteCmdImpl);

// The spread layer of the anchor (a spread) that belongs to the document layer named.
UID FindLayerUID(IDataBase* db, IHierarchy* anchor, const RvString& name) {
  InterfacePtr<IDocumentLayers> layers = QueryDocumentLayers(db);
  const UID layer = layers && anchor ? layers->FindLayerByName(name) : kInvalidUID;
  InterfacePtr<ILayerEntry> entry = Open<ILayerEntry>(db, layer);
  if (!entry) return kInvalidUID;
  for (UID spreadLayer : entry->GetSpreadLayers())
    if (anchor->GetChildIndex(spreadLayer) >= 0) return spreadLayer;
  return kInvalidUID;
}

ErrorCode CreateLayer(IDataBase* db, const RvString& name) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
  InterfacePtr<IStringData> data(cmd, kStringDataIID);
  if (!data) return kFailure;
  data->Set(name);
  cmd->SetTarget(db);
  return CmdUtils::ProcessCommand(cmd.get());
}

class DuplicateCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Duplicate", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    if (IsDone()) return;
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    InterfacePtr<IPageItemLayerData> layerData(fBoss, kPageItemLayerDataIID);
    InterfacePtr<ISubCommandList> subCommands(fBoss, kSubCommandListIID);
    if (!data || !data->GetItemList()) return;
    const UIDList& items = *data->GetItemList();
    const UIDRef target = data->GetTarget();
    IDataBase* targetDB = target.GetDataBase();
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    if (map) map->BeginTransfer(items.GetDataBase(), targetDB);
    InterfacePtr<IHierarchy> targetNode = Open<IHierarchy>(targetDB, target.GetUID());
    InterfacePtr<IHierarchy> anchor(targetNode ? targetNode->QueryParent() : nullptr);
    UIDList made(targetDB);
    const RvPoint offset = data->GetOffset();
    UID parent = target.GetUID();
    ErrorCode error = kSuccess;
    for (int32 i = 0; i < items.Length() && error == kSuccess; ++i) {
      RvString name;
      if (layerData) layerData->GetLayerNameOfItem(items.At(i), &name);
      if (!name.IsEmpty() && anchor) {
        UID found = FindLayerUID(targetDB, anchor.get(), name);
        if (!found.IsValid() && CreateLayer(targetDB, name) == kSuccess)
          found = FindLayerUID(targetDB, anchor.get(), name);
        if (found.IsValid()) parent = found;
      }
      const UIDRef ref = items.GetRef(i);
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      if (!item) continue;
      InterfacePtr<ICommand> cmd(item->CreatePasteCommand(this, targetDB, parent, &offset, kTrue));
      if (!cmd) continue;
      error = CmdUtils::ProcessCommand(cmd.get());
      const UIDList copies = cmd->GetItemList() ? *cmd->GetItemList() : UIDList();
      if (subCommands) subCommands->AddCommand(cmd.forget());
      if (error == kSuccess && !copies.IsEmpty()) made.Append(copies);
    }
    if (!made.IsEmpty()) SetItemList(made);
    if (map) map->EndTransfer();
  }
};
QUIRE_IMPLEMENTATION(DuplicateCmd, kDuplicateCmdImpl);

// The box of a branch's path anchors; false for a branch without paths.
bool BranchBox(IDataBase* db, UID top, RvRect& box) {
  bool any = false;
  std::vector<UID> pending{top};
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    const UID uid = pending.back();
    pending.pop_back();
    if (!seen.insert(uid).second) continue;
    if (InterfacePtr<IPathGeometry> path = Open<IPathGeometry>(db, uid); path)
      for (int32 p = 0; p < path->GetNumPaths(); ++p)
        for (int32 n = 0; n < path->GetNumPoints(p); ++n) {
          const RvPoint at = path->GetNthPoint(p, n).GetAnchor();
          box = any ? RvRect(std::min(box.Left(), at.X()), std::min(box.Top(), at.Y()), std::max(box.Right(), at.X()),
                             std::max(box.Bottom(), at.Y()))
                    : RvRect(at.X(), at.Y(), at.X(), at.Y());
          any = true;
        }
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) pending.push_back(node->GetChildUID(i));
  }
  return any;
}

void MoveBranch(IDataBase* db, UID top, RvPoint by) {
  std::vector<UID> pending{top};
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    const UID uid = pending.back();
    pending.pop_back();
    if (!seen.insert(uid).second) continue;
    if (InterfacePtr<IPathGeometry> path = Open<IPathGeometry>(db, uid); path)
      for (int32 p = 0; p < path->GetNumPaths(); ++p)
        for (int32 n = 0; n < path->GetNumPoints(p); ++n) {
          const RvPathPoint at = path->GetNthPoint(p, n);
          path->ReplacePoint(p, n,
                             RvPathPoint(at.GetLeftDirection() + by, at.GetAnchor() + by, at.GetRightDirection() + by));
        }
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) pending.push_back(node->GetChildUID(i));
  }
}

bool Overlap(const RvRect& a, const RvRect& b) {
  return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
}

// Paste into: each item pasted as the frame's content in turn, the content it replaces
// deleted once the paste has put an item in its place, moved by the record's transform
// and, when that leaves it outside the frame, centred in it.
class PasteInsideCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;

 protected:
  RvString* CreateName() override { return new RvString("Paste Into Command", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    BeginSequence();
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    const UIDList items = data && data->GetItemList() ? *data->GetItemList() : UIDList();
    const UIDRef frame = data ? data->GetTarget() : UIDRef();
    IDataBase* db = frame.GetDataBase();
    const RvMatrix transform = data ? data->GetTransform() : RvMatrix();
    const int32 count = items.Length();
    for (int32 i = 0; i < count && db; ++i) {
      const UIDRef ref = items.GetRef(i);
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      InterfacePtr<ICommand> paste(item ? item->CreatePasteCommand(this, db, frame.GetUID(), nullptr, kTrue) : nullptr);
      RvRect frameBox;
      const bool framed = BranchBox(db, frame.GetUID(), frameBox);
      if (!paste) continue;
      InterfacePtr<ICommand> former;
      InterfacePtr<IFrameContentState> state = Open<IFrameContentState>(db, frame.GetUID());
      if (state && Open<IFrameMarker>(db, frame.GetUID()) && state->ReplacesContent()) {
        InterfacePtr<IPageItemCopyCommands> content = Open<IPageItemCopyCommands>(db, state->GetContentUID());
        if (content) former = InterfacePtr<ICommand>(content->CreateDeleteCommand(kTrue));
      }
      CmdUtils::ProcessCommand(paste.get());
      const UIDList made = paste->GetItemListReference();
      // A paste that made nothing leaves the frame's content and everything else alone.
      if (made.IsEmpty()) continue;
      SetItemList(made);
      if (former) CmdUtils::ProcessCommand(former.get());
      InterfacePtr<IHierarchy> inner = Open<IHierarchy>(db, frame.GetUID());
      const UID placed =
          inner && inner->GetChildCount() > 0 ? inner->GetChildUID(inner->GetChildCount() - 1) : kInvalidUID;
      if (!placed.IsValid()) continue;
      MoveBranch(db, placed, RvPoint(transform.Tx(), transform.Ty()));
      RvRect itemBox;
      if (framed && BranchBox(db, placed, itemBox) && !Overlap(itemBox, frameBox))
        MoveBranch(db, placed,
                   RvPoint((frameBox.Left() + frameBox.Right()) / 2 - (itemBox.Left() + itemBox.Right()) / 2,
                           (frameBox.Top() + frameBox.Bottom()) / 2 - (itemBox.Top() + itemBox.Bottom()) / 2));
    }
    EndSequence();
  }
};
QUIRE_IMPLEMENTATION(PasteInsideCmd, kPasteInsideCmdImpl);

// Clear: the items deleted in batches of one class and one state, each batch by the
// delete command its last item builds with that state active; then containers the
// deletion left empty (mode 0 or 1) or with one child (mode 1) are deleted or dissolved,
// and the states it emptied removed.
constexpr ErrorCode kToleratedError{0x2c01};
constexpr int32 kMultiStatePluginID = 0x14501;

// The state owner of an item and the state that holds it; none: no owner, kNoState.
struct StatePlace {
  UID owner = kInvalidUID;
  int32 state = IMultiStateObject::kNoState;
};
// The nearest ancestor that carries IMultiStateObject; a loop in damaged links ends the walk.
UID FindStateOwner(IDataBase* db, UID item) {
  std::unordered_set<UID> seen{item};
  InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, item);
  for (UID at = node ? node->GetParentUID() : kInvalidUID; at.IsValid() && seen.insert(at).second;) {
    if (Open<IMultiStateObject>(db, at)) return at;
    node = Open<IHierarchy>(db, at);
    at = node ? node->GetParentUID() : kInvalidUID;
  }
  return kInvalidUID;
}

StatePlace FindStatePlace(IDataBase* db, UID item) {
  StatePlace place;
  place.owner = FindStateOwner(db, item);
  if (InterfacePtr<IMultiStateObject> owner = Open<IMultiStateObject>(db, place.owner); owner)
    place.state = owner->GetStateOfItem(item);
  return place;
}

// Makes a state the active one while it lives, the one active before afterwards.
class ActiveStateScope {
 public:
  ActiveStateScope(IDataBase* db, const StatePlace& place) : fOwner(Open<IMultiStateObject>(db, place.owner)) {
    if (!fOwner) return;
    fSaved = fOwner->GetActiveState();
    fOwner->SetActiveState(place.state, 0);
  }
  ~ActiveStateScope() {
    if (fOwner) fOwner->SetActiveState(fSaved, 0);
  }
  ActiveStateScope(const ActiveStateScope&) = delete;
  ActiveStateScope& operator=(const ActiveStateScope&) = delete;

 private:
  InterfacePtr<IMultiStateObject> fOwner;
  int32 fSaved = IMultiStateObject::kNoState;
};

ErrorCode ProcessOn(ClassID cls, IDataBase* db, UID uid) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return kFailure;
  cmd->SetItemList(UIDList(db, uid));
  return CmdUtils::ProcessCommand(cmd.get());
}

class DeleteCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;

 protected:
  RvString* CreateName() override { return new RvString("Clear", RvString::kTranslateDuringCall); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }

  void Do() override {
    BeginSequence();
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    UIDList containers(db);
    for (int32 i = items.Length() - 1; i >= 0; --i) {
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, items.At(i));
      if (!node) continue;
      const UID parent = node->GetParentUID();
      if (parent.IsValid() && db->GetClass(parent) == kContainerItemBoss) containers.Append(parent);
    }
    std::vector<UID> owners;
    ErrorCode error = DeleteInBatches(db, items, owners);
    if (error == kSuccess) error = CleanUpContainers(db, containers);
    if (error == kSuccess) CleanUpStates(db, owners);
    EndSequence();
  }

 private:
  static bool IsGone(IDataBase* db, UID uid) { return !db || !uid.IsValid() || !db->IsValidUID(uid); }

  ErrorCode DeleteInBatches(IDataBase* db, const UIDList& items, std::vector<UID>& owners) {
    UIDList waiting = items;
    ErrorCode error = kSuccess;
    while (!waiting.IsEmpty() && error == kSuccess) {
      const UID u = waiting.Last();
      if (IsGone(db, u)) {
        waiting.Remove(waiting.Length() - 1);
        continue;
      }
      const ClassID cls = db->GetClass(u);
      const StatePlace place = FindStatePlace(db, u);
      UIDList batch(db);
      for (int32 j = waiting.Length() - 1; j >= 0; --j) {
        const UID w = waiting.At(j);
        if (IsGone(db, w) || db->GetClass(w) != cls) continue;
        const StatePlace at = FindStatePlace(db, w);
        if (at.owner != place.owner || at.state != place.state) continue;
        batch.Append(w);
        waiting.Remove(j);
        const ClassID ownerClass = at.owner.IsValid() ? db->GetClass(at.owner) : kInvalidClass;
        if (ownerClass == kStatefulItemBoss || ownerClass == kMultiStateItemBoss) owners.push_back(at.owner);
      }
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(db, u);
      InterfacePtr<ICommand> cmd(item ? item->CreateDeleteCommand(kFalse) : nullptr);
      // A batch without its command stays where it is; another class's command never takes it.
      if (!cmd) continue;
      ActiveStateScope active(db, place);
      cmd->SetItemList(batch);
      error = CmdUtils::ProcessCommand(cmd.get());
    }
    return error;
  }

  ErrorCode CleanUpContainers(IDataBase* db, const UIDList& containers) {
    InterfacePtr<ICommandIntData> mode(fBoss, kCommandIntDataIID);
    const int32 deleteMode = mode ? mode->Get() : 0;
    ErrorCode error = kSuccess;
    for (int32 g = containers.Length() - 1; g >= 0 && error == kSuccess; --g) {
      const UID p = containers.At(g);
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, p);
      if (!node) continue;
      const int32 children = node->GetChildCount();
      InterfacePtr<IMultiStateObject> parentStates = Open<IMultiStateObject>(db, node->GetParentUID());
      ClassID cls = kInvalidClass;
      if (deleteMode <= 1 && children == 0)
        cls = kDeleteItemCmdBoss;
      else if (deleteMode == 1 && children == 1 && !parentStates)
        cls = kDissolveContainerCmdBoss;
      else
        continue;
      node.reset();
      // The container's own state is active while its command runs.
      ActiveStateScope active(db, FindStatePlace(db, p));
      error = ProcessOn(cls, db, p);
      // The host's tolerated error: that container stays, the clean-up goes on.
      if (error == kToleratedError && ErrorUtils::RvGetGlobalErrorCode() == kToleratedError) {
        ErrorUtils::RvSetGlobalErrorCode(kSuccess);
        error = kSuccess;
      }
    }
    return error;
  }

  // Each state the deletions emptied goes; the owner goes with its state 0, or when no
  // state is left. An owner left with one state is worth one alert per clear.
  void CleanUpStates(IDataBase* db, const std::vector<UID>& owners) {
    ErrorCode error = kSuccess;
    bool alerted = false;
    std::unordered_set<UID> visited;
    for (size_t i = 0; i < owners.size() && error == kSuccess; ++i) {
      const UID o = owners[i];
      if (!visited.insert(o).second) continue;
      InterfacePtr<IMultiStateObject> owner = Open<IMultiStateObject>(db, o);
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, o);
      if (!owner || !node) continue;
      // The values first: each state is visited once, however removals shift the others.
      std::vector<int32> states;
      for (int32 s = 0; s < owner->GetStateCount(); ++s) states.push_back(owner->GetNthState(s));
      bool ownerGone = false;
      for (int32 st : states) {
        if (error != kSuccess) break;
        const int32 saved = owner->GetActiveState();
        owner->SetActiveState(st, 0);
        const int32 n = owner->GetActiveState() == st ? node->GetChildCount() : -1;
        owner->SetActiveState(saved, 0);
        if (n != 0) continue;
        if (st == 0) {
          owner.reset();
          node.reset();
          error = ProcessOn(kDeleteItemCmdBoss, db, o);
          ownerGone = true;
          break;
        }
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteStateCmdBoss));
        InterfacePtr<IStateCmdData> data(cmd, kStateCmdDataIID);
        if (!data) {
          error = kFailure;
          break;
        }
        cmd->SetItemList(UIDList(db, o));
        data->SetState(st);
        error = CmdUtils::ProcessCommand(cmd.get());
      }
      if (ownerGone || !owner) continue;
      // An owner whose every state went goes itself.
      if (owner->GetStateCount() == 0 && error == kSuccess) {
        owner.reset();
        node.reset();
        error = ProcessOn(kDeleteItemCmdBoss, db, o);
        continue;
      }
      if (owner->GetStateCount() != 1 || db->GetClass(o) != kMultiStateItemBoss || alerted) continue;
      Utils<IMultiStateUtils> utils;
      if (!utils || utils->CheckObjects(UIDList(db, o)) != 0) continue;
      InterfacePtr<ICommand> alert(CmdUtils::CreateCommand(kShowAlertCmdBoss));
      InterfacePtr<IStringData> key(alert, kStringDataIID);
      InterfacePtr<ICommandIntData> plugin(alert, kCommandIntDataIID);
      if (!key || !plugin) continue;
      key->Set(RvString("DeletedMSOInfoAlert", RvString::kTranslateDuringCall));
      plugin->Set(kMultiStatePluginID);
      alerted = CmdUtils::ScheduleCommand(alert.get(), 1) == kSuccess;
    }
  }
};
QUIRE_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl);

}  // namespace
