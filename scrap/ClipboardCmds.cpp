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
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IAlertTypeData.h"
#include "vellora/IItemOptions.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ILayoutArrangement.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/ITransformUtils.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/ILayerPlacementUtils.h"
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
#include "vellora/PreserveXMLElement.h"
#include "vellora/SequenceCmd.h"

namespace {

// Gives a null pointer when there is no database, when the UID is invalid or when the database no
// longer knows it. The deletion code relies on this: the UID of an object deleted a moment ago
// opens as null instead of being instantiated. The cast is static, so iid must be the ID of the
// interface T; a wrong pairing is not caught here.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

// Goes from the root object of the database to its document and from there to the layer list.
// Callers must allow for a null result, as CopyCmd does when it takes the layer count as 0.
InterfacePtr<IDocumentLayers> QueryDocumentLayers(IDataBase* db) {
  InterfacePtr<IDocument> document = Open<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, kDocumentIID);
  return InterfacePtr<IDocumentLayers>(document, kDocumentLayersIID);
}

// Without a record, or with a target that names no database, the command's target is left as it
// was. DeleteCmd does not use this, because it takes its database from its own item list.
void SetUpTargetFromData(Command& cmd, IRvUnknown* boss) {
  InterfacePtr<ICopyCmdData> data(boss, kCopyCmdDataIID);
  if (data && data->GetTarget().GetDataBase()) cmd.SetTarget(data->GetTarget().GetDataBase());
}

// The layer of an item, as its position in the document's layer order; -1 for none.
struct LayerOfItem {
  int32 index = -1;
  bool16 flag = kFalse;
  // Tells "no layer at all" from "layer without a position": an item can have found true and index
  // still -1, when its layer gives no entry or the document's layer list could not be opened. The
  // flag is valid only when found is true.
  bool found = false;
};
// Two steps lead to the index: the item's owning layer object gives its layer entry, and the UID
// of that entry is looked up in the document's layer order. A null item, or one whose owning layer
// does not open, returns the defaults.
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

// Runs each item's own copy command into the target, noting per new item the layer its source was
// on, and then records the new items and those layers in the scrap. The items and the layer
// indices are parallel lists, and everything in Do and FillScrap has to keep them so.
class CopyCmd : public Command {
 public:
  explicit CopyCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    InterfacePtr<ISubCommandList> subCommands(fBoss, kSubCommandListIID);
    if (!data || !data->GetItemList()) return;
    // Begun only after the early return, so that no path leaves the sequence open. Any new return
    // further down would have to end it first.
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
      // An item that does not open, or that builds no command, is passed over without an error, so
      // the result can hold fewer items than the record lists.
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      if (!item) continue;
      InterfacePtr<ICommand> cmd(item->CreateCopyCommand(this, target.GetDataBase(), target.GetUID(), nullptr, kTrue));
      if (!cmd) continue;
      InterfacePtr<IHierarchy> node(item, kHierarchyIID);
      const LayerOfItem layer = FindLayerOfItem(ref.GetDataBase(), node.get(), layers.get());
      // The scrap stores one flag for all items. The last item that has a layer decides it, and
      // items without a layer leave it as it is.
      if (layer.found) layerFlag = layer.flag;
      const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
      // The list belongs to the command, so it is read before forget() gives the command away to
      // the sub-command list below.
      const UIDList* copies = result == kSuccess ? cmd->GetItemList() : nullptr;
      if (copies) made.Append(*copies);
      // One entry per new item, so that the indices keep in line with the items.
      const int32 count = copies && copies->Length() > 0 ? copies->Length() : 0;
      // One source can yield several items. If an item at layer position 2 yields three copies, 2
      // is added three times; a copy that made nothing adds no entry.
      for (int32 n = 0; n < count; ++n) indices.push_back(layer.index);
      // A failing copy ends the copy with its error, as a failing paste does.
      if (result != kSuccess) break;
      if (subCommands) subCommands->AddCommand(cmd.forget());
    }
    // Set after a failure too, in which case it holds the copies made before the failing one.
    SetItemList(made);
    IRvUnknown* extra = data->GetExtra();
    InterfacePtr<IRvUnknown> scrapBoss;
    if (extra) {
      // The smart pointer takes over a reference without adding one. The record's object is only
      // borrowed, so it needs this AddRef, while the handler queried from the controller below
      // arrives with a reference of its own.
      extra->AddRef();
      scrapBoss = InterfacePtr<IRvUnknown>(extra);
    } else {
      InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
      if (controller) scrapBoss = InterfacePtr<IRvUnknown>(controller->QueryCurrentScrapHandler());
    }
    // With a global error pending, the scrap keeps what it held before, so a copy that failed
    // halfway does not replace the earlier contents.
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
    // Both interfaces are required before either is written. Filling just one would leave the
    // scrap's item list and its layer data describing different items.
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
        // A layer without an entry still adds an empty name. The stored indices are positions in
        // this list, so leaving one out would shift each later name: with layers A, (none), C,
        // index 2 must still reach C.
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
    // The copy functions hand out lists that are owned here. They are extended and then stored
    // again as a whole, so the layer data does not see a half-extended list.
    std::unique_ptr<UIDList> combined(layerData->CreateItemListCopy());
    const int32 oldCount = combined->Length();
    const int32 newCount = made.Length();
    for (UID uid : made) combined->Append(uid);
    layerData->SetItemList(*combined);
    std::unique_ptr<Q7Vector<int32>> stored(layerData->CreateItemLayerIndexListCopy());
    for (size_t u = 0; u < indices.size(); ++u) {
      int32 entry = indices[u];
      if (entry < 0 && made.GetDataBase() == sourceDB) {
        // An appended item without a layer of its own, copied within one database, takes the index
        // of its counterpart among the last items stored before. With 5 old items and 2 new ones,
        // the first new item reads position 5 - 2 + 0 = 3 and the second reads 4. With 1 old item
        // and 2 new ones, the first gets -1 as its position and so names no layer. The sum is
        // signed and 64 bits wide so that it can go below zero.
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

// Pastes in the order of the record's list, all items under the one target and all moved by the
// same offset. Layers and stacking order are not handled here; DuplicateCmd does that for its own
// items.
class PasteCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;

 protected:
  RvString* CreateName() override { return new RvString("Paste", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    // Returning before BeginSequence keeps begin and end paired when the command has already been
    // done.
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
      // The loop stops at the first failure. The failing command goes neither into the result nor
      // into the sub-command list, while the items pasted before it are still reported.
      if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) break;
      if (const UIDList* copies = cmd->GetItemList()) made.Append(*copies);
      if (subCommands) subCommands->AddCommand(cmd.forget());
    }
    EndSequence();
    SetItemList(made);
  }
};
QUIRE_IMPLEMENTATION(PasteCmd, kPasteCmdImpl);

// The placement of one item's duplicates: in stacking order in front of the source item,
// or of its ancestor that shares the duplicates' parent; none when no such node exists.
ErrorCode PlaceDuplicates(const UIDRef& source, const UIDList& copies) {
  InterfacePtr<IHierarchy> sourceNode = Open<IHierarchy>(source.GetDataBase(), source.GetUID());
  // Only the first copy is looked at: its parent stands for the parent of all copies. An empty
  // list gives an invalid UID, which opens as null and ends the method without an error.
  InterfacePtr<IHierarchy> firstNew =
      Open<IHierarchy>(copies.GetDataBase(), copies.IsEmpty() ? kInvalidUID : copies.First());
  if (!sourceNode || !firstNew) return kSuccess;
  InterfacePtr<IHierarchy> sourceParent(sourceNode->QueryParent());
  InterfacePtr<IHierarchy> newParent(firstNew->QueryParent());
  UIDRef reference = source;
  if (!sourceParent) return kSuccess;
  // Stacking order has meaning only among siblings, so the reference has to be a child of the
  // copies' parent. Take a source S in group G on layer L, with the copies placed on L: the walk
  // starts at G, notes G as the reference, reaches L and stops, and the copies are arranged
  // relative to G instead of S.
  if (sourceParent.get() != newParent.get()) {
    // A source that carries frame content state is not arranged when its copies have another
    // parent; they stay where the paste put them.
    if (Open<IFrameContentState>(source.GetDataBase(), source.GetUID())) return kSuccess;
    InterfacePtr<IHierarchy> node = sourceParent;
    while (node && node.get() != newParent.get()) {
      // Reaching the top of the source's tree means the copies lie in a different tree, for
      // instance on another spread. That is not an error, and the copies keep the place they have.
      if (::GetUID(node.get()) == node->GetRootUID()) return kSuccess;
      reference = UIDRef(source.GetDataBase(), ::GetUID(node.get()));
      node = InterfacePtr<IHierarchy>(node->QueryParent());
    }
    if (!node) return kSuccess;
  }
  InterfacePtr<ICommand> arrange(CmdUtils::CreateCommand(kArrangeRelativeCmdBoss));
  InterfacePtr<ICmdUIDData> ref(arrange, kCmdUIDDataIID);
  if (!ref) return kSuccess;
  ref->SetRef(reference);
  arrange->SetItemList(copies);
  return CmdUtils::ProcessCommand(arrange.get());
}

// Uses the items' paste commands instead of their copy commands, directly from the source items.
// Around each one it picks the parent by layer name, hands over a matrix where one is needed and
// puts the duplicates in front of their source.
class DuplicateCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Duplicate", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  // Do calls this at its start, before anything is duplicated, so observers hear of the change
  // ahead of it. It stays silent when the first item's UID has no class in the target database.
  void DoNotify() override {
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    const UIDList* items = data ? data->GetItemList() : nullptr;
    IDataBase* targetDB = data ? data->GetTarget().GetDataBase() : nullptr;
    if (!items || items->IsEmpty() || !targetDB) return;
    if (targetDB->GetClassOfUID(items->First()) == kInvalidClass) return;
    if (Utils<IItemListUtils> utils; utils)
      utils->NotifyObservers(items->GetDataBase(), kDuplicateCmdBoss, kLayoutChangeProtocolIID, this, nullptr);
  }

  void Do() override {
    if (IsDone()) return;
    DoNotify();
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    InterfacePtr<IPageItemLayerData> layerData(fBoss, kPageItemLayerDataIID);
    InterfacePtr<ISubCommandList> subCommands(fBoss, kSubCommandListIID);
    if (!data || !data->GetItemList()) return;
    // A reference, not a copy: the sort below reorders the record's own list. The loop therefore
    // handles the items in the arranger's order, and so does whatever reads the record afterwards.
    UIDList& items = *data->GetItemList();
    const UIDRef target = data->GetTarget();
    IDataBase* targetDB = target.GetDataBase();
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    // Opened before the first paste and closed after the loop. The loop has no return, and an
    // error only ends it, so the transfer is closed on failure as well.
    if (map) map->BeginTransfer(items.GetDataBase(), targetDB);
    if (items.Length() >= 2) {
      Arranger arranger(&items, 0);
      arranger.SortItems();
    }
    InterfacePtr<IHierarchy> targetNode = Open<IHierarchy>(targetDB, target.GetUID());
    InterfacePtr<IHierarchy> anchor(targetNode ? targetNode->QueryParent() : nullptr);
    InterfacePtr<IDocument> document = Open<IDocument>(targetDB, targetDB ? targetDB->GetRootUID() : kInvalidUID, kDocumentIID);
    const UIDRef documentRef = document ? ::GetUIDRef(document.get()) : UIDRef();
    Utils<ILayerPlacementUtils> placement;
    const bool16 layerFlag = layerData ? layerData->GetFlag() : kFalse;
    UIDList made(targetDB);
    const RvPoint offset = data->GetOffset();
    UID parent = target.GetUID();
    ErrorCode error = kSuccess;
    for (int32 i = 0; i < items.Length() && error == kSuccess; ++i) {
      RvString name;
      if (layerData) layerData->GetLayerNameOfItem(items.At(i), &name);
      // A stored layer name is looked up under the parent of the target, that is, among the
      // target's siblings. If no such layer exists, one is created and the same lookup is repeated
      // to get its UID. If that finds nothing either, the parent stays as it was.
      if (!name.IsEmpty() && anchor && placement) {
        UID found = placement->FindLayerUID(anchor.get(), name, layerFlag);
        if (!found.IsValid()) {
          placement->CreateLayer(documentRef, name, layerData.get());
          found = placement->FindLayerUID(anchor.get(), name, layerFlag);
        }
        if (found.IsValid()) parent = found;
      }
      const UIDRef ref = items.GetRef(i);
      if (!ref.GetDataBase()) continue;
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
      if (!item) continue;
      InterfacePtr<ICommand> cmd(item->CreatePasteCommand(this, targetDB, parent, &offset, kTrue));
      if (!cmd) continue;
      // Objects that keep their place on the page need the item's matrix to its tree's top.
      if (InterfacePtr<IHierarchy> node(item, kHierarchyIID); node) {
        UIDList carriers(ref.GetDataBase());
        node->CollectObjectsWith(&carriers, kCopyWithTransformIID);
        InterfacePtr<ICopyCmdData> subData(cmd, kCopyCmdDataIID);
        // Without carriers, or when the paste command has no copy record of its own, no matrix is
        // computed and the record keeps its transform.
        if (!carriers.IsEmpty() && subData) {
          InterfacePtr<IHierarchy> root(node->QueryRoot());
          RvMatrix matrix;
          InnerToArbitraryParentMatrix(&matrix, node.get(), root.get());
          subData->SetTransform(matrix);
        }
      }
      error = CmdUtils::ProcessCommand(cmd.get());
      // Taken as a value, because the command is given away in the next step while the copies are
      // still needed for placing and for the result.
      const UIDList copies = cmd->GetItemList() ? *cmd->GetItemList() : UIDList();
      // A failed sub-command goes into the list as well.
      if (subCommands) subCommands->AddCommand(cmd.forget());
      if (copies.IsEmpty() || error != kSuccess) continue;
      // Placing applies only to copies in the target database. Its error ends the loop, and the
      // copies that could not be placed are not added to the result.
      if (copies.GetDataBase() == targetDB) error = PlaceDuplicates(ref, copies);
      if (error == kSuccess) made.Append(copies);
    }
    // When nothing was made, the command's item list is left untouched instead of being replaced
    // by an empty one.
    if (!made.IsEmpty()) SetItemList(made);
    if (map) map->EndTransfer();
  }
};
QUIRE_IMPLEMENTATION(DuplicateCmd, kDuplicateCmdImpl);

UIDList OneItem(const UIDRef& ref) { return UIDList(ref.GetDataBase(), ref.GetUID()); }

// Paste into: the items pasted into the frame's inner parent (the frame, its container
// child, or a container made of its children), each through the frame-content steps,
// placed, transformed by the record's matrix and centred in the frame when that leaves it
// outside.
class PasteInsideCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;

 protected:
  RvString* CreateName() override { return new RvString("Paste Into Command", RvString::kTranslateDuringCall); }
  void SetUpTarget() override { SetUpTargetFromData(*this, fBoss); }

  void Do() override {
    BeginSequence();
    InterfacePtr<ICopyCmdData> data(fBoss, kCopyCmdDataIID);
    // The sequence is already open, so the early return has to close it.
    if (!data || !data->GetItemList()) return EndSequence();
    const UIDList items = *data->GetItemList();
    const UIDRef target = data->GetTarget();
    const RvMatrix transform = data->GetTransform();
    // Chosen once, before the loop, so that all items go into the same parent. Choosing may itself
    // create a container, which has to happen inside the sequence.
    const UIDRef inner(target.GetDataBase(), ChooseInnerParent(target));
    const int32 count = items.Length();
    for (int32 i = 0; i < count; ++i) PasteOne(items.GetRef(i), target, inner, transform);
    EndSequence();
  }

 private:
  // Any step that fails falls back to the target itself, so the paste goes on with the frame as
  // the parent. A target that is no container frame by either test is used directly, as is the
  // first child of a container frame when that child is already a container.
  static UID ChooseInnerParent(const UIDRef& target) {
    IDataBase* db = target.GetDataBase();
    InterfacePtr<IHierarchy> frame = Open<IHierarchy>(db, target.GetUID());
    Utils<IPageItemTestUtils> tests;
    if (!frame || !tests) return target.GetUID();
    if (!tests->IsContainerFrame(target) && !tests->IsContainerFrameAlt(target)) return target.GetUID();
    InterfacePtr<IHierarchy> first(frame->QueryChild(0));
    if (first && tests->IsContainerItem(first.get())) return frame->GetChildUID(0);
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kMakeContainerCmdBoss));
    InterfacePtr<IContainerCmdData> containerData(make, kContainerCmdDataIID);
    if (!containerData) return target.GetUID();
    // The children are gathered before the command runs, since it works on this list and changes
    // the frame's hierarchy. The list is allocated here and handed to the command's record.
    auto* children = new UIDList(db);
    const int32 childCount = frame->GetChildCount();
    for (int32 n = 0; n < childCount; ++n) children->Append(frame->GetChildUID(n));
    containerData->SetItemList(children);
    if (childCount == 0)
      if (InterfacePtr<ICommandIntData> flag(make, kCommandIntDataIID); flag) flag->SetValue(1);
    ErrorCode result = CmdUtils::ProcessCommand(make.get());
    // Made from no children, the new container has no place in the hierarchy yet, so it is added
    // to the frame by hand. In both cases the container is then read back as the frame's first
    // child.
    if (childCount == 0 && result == kSuccess) {
      Utils<IHierarchyEditUtils> edit;
      const UIDList* made = make->GetItemList();
      result = edit && made && !made->IsEmpty() ? edit->AddChild(made->GetRef(0), target.GetUID(), -1) : kFailure;
    }
    return result == kSuccess ? frame->GetChildUID(0) : target.GetUID();
  }

  // The order matters throughout. The frame's bounds, centre and options are read before anything
  // changes; the former content is found before the paste, while it is still child 0; it is
  // deleted only once the paste has made something; and the new item is positioned last.
  void PasteOne(const UIDRef& ref, const UIDRef& target, const UIDRef& inner, const RvMatrix& transform) {
    IDataBase* db = inner.GetDataBase();
    InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(ref.GetDataBase(), ref.GetUID());
    InterfacePtr<ICommand> paste(item ? item->CreatePasteCommand(this, db, inner.GetUID(), nullptr, kTrue) : nullptr);
    InterfacePtr<IPageItemGeometry> innerGeometry = Open<IPageItemGeometry>(db, inner.GetUID());
    // Taken through an identity matrix, so the bounds are in the frame's own coordinates, the
    // space in which PlaceAndTransform later measures the pasted child.
    const RvRect frameBounds = innerGeometry ? innerGeometry->GetBounds(RvMatrix()) : kEmptyRect;
    const RvPoint framePoint = ReferencePoint(OneItem(inner));
    if (!paste) return;
    PreserveXMLElement keepElement(inner, PreserveXMLElement::kNoPlaceholder);
    Utils<IItemOptionUtils> options;
    Utils<IPageItemTestUtils> tests;
    const int32 sourceOption = options ? options->GetItemOption(ref) : 0;
    int32 optionMode = 0;
    bool16 optionOn = kFalse;
    if (InterfacePtr<IItemOptionSettings> settings = Open<IItemOptionSettings>(db, inner.GetUID()); settings) {
      optionMode = settings->GetOptionMode();
      InterfacePtr<IOptionObjectState> state(optionMode != 0 ? settings->QueryOptionObject() : nullptr);
      if (state) optionOn = state->IsOptionOn();
    }
    // The frame-content steps: the frame readied, and the command that takes away the
    // content the paste replaces, built now and processed after the paste.
    InterfacePtr<ICommand> former;
    int32 formerOption = 0;
    bool formerCarries = false;
    UIDRef formerContent;
    if (db && Open<IFrameMarker>(db, inner.GetUID())) {
      InterfacePtr<IFrameContentState> state = Open<IFrameContentState>(db, inner.GetUID());
      // The content command is skipped for just one state, a frame that already is a content frame
      // and holds no content. It acts on the target frame, although the state is read from the
      // inner parent.
      if (state && !(state->IsContentFrame() && !state->GetContentUID().IsValid())) {
        InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kFrameContentCmdBoss));
        if (content) {
          content->SetItemList(OneItem(target));
          CmdUtils::ProcessCommand(content.get());
        }
      }
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, inner.GetUID());
      // Queried after the content command, so that it sees the frame as that command left it.
      // Frames whose state does not replace content get no former child, and what they hold stays
      // beside the pasted item.
      InterfacePtr<IHierarchy> formerChild(state && state->ReplacesContent() && node ? node->QueryChild(0) : nullptr);
      if (formerChild) {
        // The former content's option, and the object that carries it: the child, or the
        // only child of a child that carries none.
        const UIDRef a = ::GetUIDRef(formerChild.get());
        formerOption = options ? options->GetItemOption(a) : 0;
        formerCarries = tests && tests->IsOptionCarrier(a);
        if (formerCarries) {
          formerContent = a;
        } else if (formerChild->GetChildCount() == 1) {
          const UIDRef only(db, formerChild->GetChildUID(0));
          formerCarries = tests && tests->IsOptionCarrier(only);
          if (formerCarries) formerContent = only;
        }
      }
      InterfacePtr<IPageItemCopyCommands> formerItem(formerChild, kPageItemCopyCommandsIID);
      if (formerItem) former = InterfacePtr<ICommand>(formerItem->CreateDeleteCommand(kTrue));
    }
    // A failed paste was rolled back: the items it names are gone.
    const ErrorCode pasted = CmdUtils::ProcessCommand(paste.get());
    const UIDList made = pasted == kSuccess ? paste->GetItemListReference() : UIDList(db);
    // A paste that made no item leaves the frame's content and the later steps alone.
    if (made.IsEmpty()) return;
    SetItemList(made);
    // The option is carried over only for one former and one new piece of content. With several
    // pasted items there would be no single receiver.
    if (made.Length() == 1 && formerCarries && tests) {
      // The option goes from the former content to the pasted content.
      const UIDRef n = made.GetRef(0);
      UIDRef pastedContent;
      bool pastedCarries = tests->IsOptionCarrier(n);
      if (pastedCarries) {
        pastedContent = n;
      } else if (InterfacePtr<IHierarchy> node = Open<IHierarchy>(made.GetDataBase(), n.GetUID());
                 node && node->GetChildCount() == 1) {
        const UIDRef only(made.GetDataBase(), node->GetChildUID(0));
        pastedCarries = tests->IsOptionCarrier(only);
        if (pastedCarries) pastedContent = only;
      }
      if (pastedCarries) CarryOption(options.get(), optionMode, optionOn, sourceOption, formerOption, inner, n,
                                     formerContent, pastedContent);
    }
    // Comes after the option was carried over, because CarryOption may still copy from the former
    // content. It also comes before positioning, which takes the inner parent's last child.
    if (former) CmdUtils::ProcessCommand(former.get());
    PlaceAndTransform(inner, transform, frameBounds, framePoint);
    keepElement.SetFrame(made.GetRef(0));
  }

  // The inner parent's last child placed, then left to the frame's adjustment or
  // transformed by the record's matrix and centred in the frame when that leaves it outside.
  void PlaceAndTransform(const UIDRef& inner, const RvMatrix& transform, const RvRect& frameBounds,
                         const RvPoint& framePoint) {
    IDataBase* db = inner.GetDataBase();
    InterfacePtr<IHierarchy> innerNode = Open<IHierarchy>(db, inner.GetUID());
    const int32 children = innerNode ? innerNode->GetChildCount() : 0;
    InterfacePtr<IPageItemGeometry> placed =
        Open<IPageItemGeometry>(db, children > 0 ? innerNode->GetChildUID(children - 1) : kInvalidUID);
    if (!placed) return;
    const UIDList placedList(db, ::GetUID(placed.get()));
    if (InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlacedItemCmdBoss)); place) {
      if (InterfacePtr<ICommandIntData> flag(place, kCommandIntDataIID); flag) flag->SetValue(0);
      place->SetItemList(placedList);
      CmdUtils::ProcessCommand(place.get());
    }
    // The two ways exclude each other: where the frame has this attribute, the adjustment decides
    // the position, and the record's matrix and the centring are not used. The value read does not
    // matter, only that reading it succeeds.
    if (InterfacePtr<IItemGraphicAttributes> attributes = Open<IItemGraphicAttributes>(db, inner.GetUID());
        attributes) {
      Utils<IGraphicAttributeUtils> attributeUtils;
      int32 value = 0;
      if (attributeUtils &&
          attributeUtils->GetInt32Attribute(attributes.get(), kGraphicAttributeClass, value) == kSuccess) {
        if (Utils<IFrameAdjustUtils> adjust; adjust) adjust->AdjustItems(OneItem(inner), 0);
        return;
      }
    }
    Utils<ITransformUtils> transforms;
    if (!transforms) return;
    ErrorCode result = kSuccess;
    {
      GlobalErrorStatePreserver keep;
      // A failure does not end the method. It is kept in result and leads to the centring below,
      // just as an item that lands outside the frame does.
      result = transforms->ApplyTransform(placedList, Transform::CoordinateSpace{0}, kItemOrigin,
                                          Transform::TransformValue{1, transform, 0xf}, 2);
    }
    // The item's bounds are mapped into its parent's space. The parent is the inner frame, so they
    // can be compared with frameBounds. Any overlap is enough to keep the position the matrix
    // gave.
    const RvRect itemBounds = placed->GetBounds(InnerToParentMatrix(placed.get()));
    if (result == kSuccess && Intersect(itemBounds, frameBounds)) return;
    GlobalErrorStatePreserver keep;
    // Measured after the first transform, since that may have moved the item. With the frame's
    // centre at (100, 50) and the item's at (340, 50), the matrix built from them is a pure move
    // by (-240, 0).
    const RvPoint itemPoint = ReferencePoint(placedList);
    const RvMatrix by(1.0, 0.0, 0.0, 1.0, framePoint.X() - itemPoint.X(), framePoint.Y() - itemPoint.Y());
    transforms->ApplyTransform(placedList, Transform::CoordinateSpace{0}, kItemOrigin,
                               Transform::TransformValue{0, by, 0}, 2);
  }

  // With a single new item n and content carrying options on both sides: a frame option
  // on a source with one is switched off on n (option on) or the frame; a source without
  // one takes the former content's, or the frame's mode 6.
  static void CarryOption(IItemOptionUtils* options, int32 optionMode, bool16 optionOn, int32 sourceOption,
                          int32 formerOption, const UIDRef& inner, const UIDRef& n, const UIDRef& formerContent,
                          const UIDRef& pastedContent) {
    // Runs independently of the copy or setting below, which needs a source without an option. If
    // the frame's option is on, the new item gets the change; otherwise the inner parent does.
    if (optionMode != 0 && sourceOption != 0) {
      InterfacePtr<ICommand> option(CmdUtils::CreateCommand(kOptionCmdBoss));
      InterfacePtr<IOptionCmdData> data(option, kOptionCmdDataIID);
      if (option && data) {
        data->SetOptionFlag(kFalse);
        option->SetItemList(OneItem(optionOn ? n : inner));
        CmdUtils::ProcessCommand(option.get());
      }
    }
    if (!options) return;
    // The former content's option comes first. For a source option of 0 in a frame of mode 6 whose
    // option is off, a former option of 3 is copied to the pasted content, while a former option
    // of 0 makes the new item take mode 6. With a source option other than 0, neither happens.
    if (sourceOption == 0 && formerOption != 0)
      options->CopyItemOption(formerContent, pastedContent);
    else if (sourceOption == 0 && !optionOn && optionMode == 6)
      options->SetItemOption(OneItem(n), 6, 0);
  }

  // The centre of the item's box on the pasteboard.
  static RvPoint ReferencePoint(const UIDList& one) {
    Q7Vector<RvPoint> points;
    // The identity matrix moves nothing; the call is made for the reference point it reports. If
    // it reports none, the point is (0, 0).
    ComputeInnerDeltas(one, Transform::CoordinateSpace{0}, kCentreOrigin, Transform::TransformValue{0, RvMatrix(), 0},
                       nullptr, &points);
    return points.empty() ? RvPoint(0, 0) : points.front();
  }

  static constexpr ClassID kGraphicAttributeClass{0x6e7d};
  static constexpr Transform::TransformOrigin kCentreOrigin{2, 0, 0, 0.5, 0.5, 0.0, 0.0, 0, 0};
  static constexpr Transform::TransformOrigin kItemOrigin{0, 2, 1, 0.0, 0.0, 0.0, 0.0, 1, 0};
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
  // The set starts with the item itself, so a chain that leads back to it also stops. With A under
  // B and B under A, the walk visits B, meets A again and returns an invalid UID.
  std::unordered_set<UID> seen{item};
  InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, item);
  for (UID at = node ? node->GetParentUID() : kInvalidUID; at.IsValid() && seen.insert(at).second;) {
    if (Open<IMultiStateObject>(db, at)) return at;
    node = Open<IHierarchy>(db, at);
    at = node ? node->GetParentUID() : kInvalidUID;
  }
  return kInvalidUID;
}

// Items outside any state owner all get the same defaults, so they compare equal and can share a
// batch.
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
  // Without an owner the scope does nothing, which lets callers use it for every item. Otherwise
  // the previous state is read before the switch, since the destructor needs it.
  ActiveStateScope(IDataBase* db, const StatePlace& place) : fOwner(Open<IMultiStateObject>(db, place.owner)) {
    if (!fOwner) return;
    fSaved = fOwner->GetActiveState();
    fOwner->SetActiveState(place.state, 0);
  }
  ~ActiveStateScope() {
    if (fOwner) fOwner->SetActiveState(fSaved, 0);
  }
  // A copy would restore the saved state a second time, possibly over a state activated in
  // between.
  ActiveStateScope(const ActiveStateScope&) = delete;
  ActiveStateScope& operator=(const ActiveStateScope&) = delete;

 private:
  InterfacePtr<IMultiStateObject> fOwner;
  int32 fSaved = IMultiStateObject::kNoState;
};

// Returns kFailure when the class gives no command, so callers treat a missing command like one
// that failed.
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
    // The parents have to be noted before the deletion, because a deleted item can no longer be
    // asked for its parent. A container may be noted for several of its items; CleanUpContainers
    // copes with that.
    UIDList containers(db);
    for (int32 i = items.Length() - 1; i >= 0; --i) {
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, items.At(i));
      if (!node) continue;
      const UID parent = node->GetParentUID();
      if (parent.IsValid() && db->GetClass(parent) == kContainerItemBoss) containers.Append(parent);
    }
    std::vector<UID> owners;
    // Each later step runs only if the one before succeeded. The clean-up decides by counting the
    // children that are left, so it must not start while deletions are outstanding.
    ErrorCode error = DeleteInBatches(db, WithLinkedItems(db, items), owners);
    if (error == kSuccess) error = CleanUpContainers(db, containers);
    if (error == kSuccess) CleanUpStates(db, owners);
    EndSequence();
  }

 private:
  static bool IsGone(IDataBase* db, UID uid) { return !db || !uid.IsValid() || !db->IsValidUID(uid); }

  // The items with the items linked to them: a linked item within another linked item, or
  // within the item that names it, goes with that one; an item within one of its linked
  // items goes with the linked item.
  static UIDList WithLinkedItems(IDataBase* db, const UIDList& items) {
    // Changes go into this copy while the loop walks the original list, so removing or adding
    // items cannot shift the positions being visited.
    UIDList working = items;
    Utils<IPageItemTestUtils> tests;
    if (!db || !tests) return working;
    for (int32 k = items.Length() - 1; k >= 0; --k) {
      InterfacePtr<IPageItemCopyCommands> x = Open<IPageItemCopyCommands>(db, items.At(k));
      if (!x || !x->HasLinkedItems()) continue;
      const UIDList linked = x->GetLinkedItems();
      std::vector<InterfacePtr<IPageItemCopyCommands>> entries;
      // One entry per linked UID, even for one that does not open, so that positions in entries,
      // kept and linked agree.
      for (UID uid : linked) entries.push_back(Open<IPageItemCopyCommands>(db, uid));
      // Among nested linked items only the outermost stays. If P contains Q, Q is dropped and P is
      // kept, because deleting P takes Q with it; handling both would delete Q twice.
      std::vector<bool> kept(entries.size(), true);
      for (size_t e = 0; e < entries.size(); ++e) {
        for (size_t f = 0; kept[e] && f < entries.size(); ++f) {
          if (f == e || !kept[f]) continue;
          if (tests->Contains(entries[e].get(), entries[f].get()))
            kept[f] = false;
          else if (tests->Contains(entries[f].get(), entries[e].get()))
            kept[e] = false;
        }
      }
      for (size_t j = entries.size(); j-- > 0;) {
        if (!kept[j]) continue;
        if (tests->Contains(x.get(), entries[j].get())) {
          kept[j] = false;
        } else if (tests->Contains(entries[j].get(), x.get())) {
          // Here the linked item is the outer one: it stays in the list and the item that named it
          // is taken out, to be deleted along with it.
          if (const int32 at = working.Location(items.At(k)); at >= 0) working.Remove(at);
        }
      }
      for (size_t j = 0; j < entries.size(); ++j)
        if (kept[j]) working.Append(linked.At(static_cast<int32>(j)));
    }
    return working;
  }

  // Each round takes the last waiting item and gathers the others of its class, owner and state.
  // With waiting A1, B1, A2, where the As share a class and a state, the first batch is A2, A1 and
  // the next is B1. The chosen item always matches itself, so each round shortens the list and the
  // loop ends.
  ErrorCode DeleteInBatches(IDataBase* db, const UIDList& items, std::vector<UID>& owners) {
    UIDList waiting = items;
    ErrorCode error = kSuccess;
    while (!waiting.IsEmpty() && error == kSuccess) {
      const UID u = waiting.Last();
      // An earlier batch may have deleted this item along with its parent. That is no error; it is
      // just dropped. The batch loop below leaves such items waiting until they come up here.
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
        // An owner is added once per item, so it can appear many times; CleanUpStates handles each
        // one once.
        if (ownerClass == kStatefulItemBoss || ownerClass == kMultiStateItemBoss) owners.push_back(at.owner);
      }
      InterfacePtr<IPageItemCopyCommands> item = Open<IPageItemCopyCommands>(db, u);
      InterfacePtr<ICommand> cmd(item ? item->CreateDeleteCommand(kFalse) : nullptr);
      // A batch without its command stays where it is; another class's command never takes it.
      if (!cmd) continue;
      // Created only when there is a command to run, and destroyed at the end of the round, so the
      // owner's previous state is active again before the next batch is gathered.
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
      // A container noted twice is harmless: once deleted, it no longer opens and is skipped; if
      // it still exists, its children are counted afresh.
      const UID p = containers.At(g);
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, p);
      if (!node) continue;
      const int32 children = node->GetChildCount();
      InterfacePtr<IMultiStateObject> parentStates = Open<IMultiStateObject>(db, node->GetParentUID());
      ClassID cls = kInvalidClass;
      // An empty container is deleted in modes 0 and 1. One with a single child is dissolved in
      // mode 1 only, and not when its parent is a state owner. So in mode 0 a container left with
      // one child stays, and above mode 1 every container does.
      if (deleteMode <= 1 && children == 0)
        cls = kDeleteItemCmdBoss;
      else if (deleteMode == 1 && children == 1 && !parentStates)
        cls = kDissolveContainerCmdBoss;
      else
        continue;
      // Lets go of the container before the command that removes it runs.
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

  static bool ScriptRuns() {
    Utils<IScriptUtils> scripts;
    return scripts && scripts->IsScriptRunning();
  }

  // Each state the deletions emptied goes; the owner goes with its state 0, or when no
  // state is left. An owner left with one state is worth one alert per clear.
  void CleanUpStates(IDataBase* db, const std::vector<UID>& owners) {
    ErrorCode error = kSuccess;
    bool alerted = false;
    std::unordered_set<UID> visited;
    for (size_t i = 0; i < owners.size() && error == kSuccess; ++i) {
      const UID o = owners[i];
      // Later entries of the same owner are skipped, whether or not the owner still exists.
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
        // If the switch did not take effect, the child count would belong to another state. The -1
        // then keeps the state from being taken for empty and removed.
        const int32 n = owner->GetActiveState() == st ? node->GetChildCount() : -1;
        // Restored before anything is deleted, so the commands below run with the owner's previous
        // state active.
        owner->SetActiveState(saved, 0);
        if (n != 0) continue;
        if (st == 0) {
          // The references are given up before the owner is deleted. The flag set afterwards keeps
          // the code below the loop from using the null pointers.
          owner.reset();
          node.reset();
          error = ProcessOn(kDeleteItemCmdBoss, db, o);
          ownerGone = true;
          break;
        }
        // A script keeps the states it empties; only a whole owner goes.
        if (ScriptRuns()) continue;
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
      // The alert is only for multi-state items left with exactly one state, and not while a
      // script runs.
      if (owner->GetStateCount() != 1 || db->GetClass(o) != kMultiStateItemBoss || ScriptRuns() || alerted) continue;
      Utils<IMultiStateUtils> utils;
      if (!utils || utils->CheckObjects(UIDList(db, o)) != 0) continue;
      InterfacePtr<ICommand> alert(CmdUtils::CreateCommand(kShowAlertCmdBoss));
      InterfacePtr<IStringData> key(alert, kStringDataIID);
      InterfacePtr<ICommandIntData> plugin(alert, kCommandIntDataIID);
      InterfacePtr<IAlertTypeData> type(alert, kAlertTypeDataIID);
      if (!key || !plugin) continue;
      key->Set(RvString("DeletedMSOInfoAlert", RvString::kTranslateDuringCall));
      plugin->Set(kMultiStatePluginID);
      if (type) type->SetAlertType(IAlertTypeData::kInformationAlert);
      // Scheduled instead of processed at once. If scheduling fails, the flag stays false, so the
      // next owner left with one state can still raise the alert. The failure does not affect the
      // clean-up.
      alerted = CmdUtils::ScheduleCommand(alert.get(), 1) == kSuccess;
    }
  }
};
QUIRE_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl);

}  // namespace
