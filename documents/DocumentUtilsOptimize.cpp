// "Optimize Document": removes what a document does not need, in one undoable command
// sequence, under a progress bar of seven tasks.
#include "DocumentUtils.h"

#include <cmath>
#include "UnusedSwatches.h"

#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/IImageOptimizeCmdData.h"
#include "vellora/IImageResourceRef.h"
#include "vellora/IItemTransform.h"
#include "vellora/ILink.h"
#include "vellora/ILinkCurrent.h"
#include "vellora/ILinkManager.h"
#include "vellora/ILinkedObject.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISpread.h"
#include "vellora/IWorkspaceResources.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/ISubCommandList.h"
#include "vellora/IMasterPageUtils.h"
#include "vellora/IXMLTagUtils.h"
#include "vellora/ISession.h"
#include "vellora/ProgressBar.h"
#include "vellora/UIDList.h"

namespace {

constexpr int32 kOptimizeTaskCount = 7;
constexpr int32 kLinkQueryValue = 0x101;
// The resource's flags: bit 0 keeps it uncropped, bit 1 keeps its resolution.
constexpr uint32 kKeepUncropped = 0x1;
constexpr uint32 kKeepResolution = 0x2;
constexpr int32 kResourceInUse = 1;
constexpr RvReal kTolerance = 1e-8;
constexpr RvReal kDownsampleScale = 0.95;
constexpr RvReal kCropShare = 0.9;
// The bounds query that answers a page item's bounds.
constexpr int32 kItemBoundsMode = 3;
constexpr int32 kItemBoundsFlags = 1;

RvString Text(const char* key) { return RvString(key); }

class Optimizer {
 public:
  Optimizer(IDocument* document, uint32 options, TaskProgressBar& progress)
      : fDocument(document), fOptions(options), fProgress(progress) {}

  // The steps in the order they run, with the option bits that ask for them.
  bool16 Run() {
    if (fOptions & (IDocumentUtils::kOptimizeCropImages | IDocumentUtils::kOptimizeDownsampleImages)) Images();
    if (fOptions & IDocumentUtils::kOptimizeMasterPages) MasterPages();
    if (fOptions & IDocumentUtils::kOptimizeLayers) Layers();
    if (fOptions & IDocumentUtils::kOptimizeXMLTags) XMLTags();
    if (fOptions & IDocumentUtils::kOptimizeSwatches) Swatches();
    return fChanged ? kTrue : kFalse;
  }

 private:
  // Placed images that are drawn much smaller than their resolution needs, or mostly
  // outside their frame, are handed to the host's image command in one list.
  void Images() {
    fChanged = false;
    IDataBase* db = ::GetDataBase(fDocument);
    InterfacePtr<ILinkManager> links(fDocument, UseDefaultIID());
    if (!db || !links) return;
    UIDList found(db);
    if (links->QueryLinks(LinkQuery{0}, kLinkQueryValue, found) == 0) return;
    fProgress.DoTask(Text("Scanning Images"), 1);
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    InterfacePtr<IWorkspaceResources> resources(
        workspace.GetDataBase() ? static_cast<IWorkspaceResources*>(
                                      workspace.GetDataBase()->Instantiate(workspace.GetUID(), kWorkspaceResourcesIID))
                                : nullptr);
    UIDList collected(db);
    for (int32 i = 0; i < found.Length(); ++i) {
      const UID item = LinkedItem(db, found.At(i));
      const UID resource = ResourceOf(db, item);
      if (resource == kInvalidUID || !resources) continue;
      if (InterfacePtr<ILinkCurrent> current(Get<ILinkCurrent>(db, item)); current && !current->IsCurrent()) continue;
      InterfacePtr<ILockedSwatchListData> values(Get<ILockedSwatchListData>(db, resource));
      const uint32 flags = values ? values->GetFlags(kResourceFlagsKey) : 0;
      if ((flags & kKeepUncropped) && (flags & kKeepResolution)) continue;
      const int32 index = resources->IndexOfResource(resource);
      if (index < 0 || resources->GetStateOfIndex(index) != kResourceInUse) continue;
      const uint32 resolution = values ? values->GetFlags(kResourceResolutionKey) : 0;
      if ((fOptions & IDocumentUtils::kOptimizeDownsampleImages) && !(flags & kKeepResolution) &&
          NeedsDownsampling(db, item, resolution)) {
        collected.Append(item);
        continue;
      }
      if ((fOptions & IDocumentUtils::kOptimizeCropImages) && !(flags & kKeepUncropped) && NeedsCropping(db, item))
        collected.Append(item);
    }
    if (collected.IsEmpty()) return;
    fProgress.DoTask(Text("Optimizing Images"), 1);
    GlobalErrorStatePreserver preserver;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImageOptimizeCmdBoss));
    InterfacePtr<IImageOptimizeCmdData> data(command, UseDefaultIID());
    if (!command || !data) return;
    data->SetOptions(fOptions);
    command->SetItemList(collected);
    fChanged = CmdUtils::ProcessCommand(command.get()) == kSuccess;
  }

  template <class T>
  static T* Get(IDataBase* db, UID uid) {
    return uid != kInvalidUID && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, T::kDefaultIID)) : nullptr;
  }
  static UID LinkedItem(IDataBase* db, UID link) {
    InterfacePtr<ILink> object(Get<ILink>(db, link));
    return object ? object->GetLinkedItem() : kInvalidUID;
  }
  // The resource the linked item's object shows; kInvalidUID for none.
  static UID ResourceOf(IDataBase* db, UID item) {
    InterfacePtr<ILinkedObject> linked(Get<ILinkedObject>(db, item));
    InterfacePtr<IImageResourceRef> ref(linked ? Get<IImageResourceRef>(db, linked->GetItemObject()) : nullptr);
    return ref ? ref->GetResource() : kInvalidUID;
  }
  // Scaled uniformly below 95 % while its resolution, a 16.16 value, is above what 72 dpi
  // at that scale needs.
  static bool NeedsDownsampling(IDataBase* db, UID item, uint32 resolution) {
    InterfacePtr<IItemTransform> transform(Get<IItemTransform>(db, item));
    if (!transform) return false;
    const RvReal horizontal = transform->GetHorizontalScale(), vertical = transform->GetVerticalScale();
    const RvReal dpi = static_cast<RvReal>(resolution) / 65536.0;
    return std::fabs(horizontal) < kDownsampleScale - kTolerance &&
           std::fabs(std::fabs(horizontal) - std::fabs(vertical)) < kTolerance && dpi - kTolerance > 72.0 * horizontal;
  }
  // Its frame shows none of it, or less than 90 % of its area.
  static bool NeedsCropping(IDataBase* db, UID item) {
    Utils<IPageBoundsUtils> bounds;
    InterfacePtr<IHierarchy> hierarchy(Get<IHierarchy>(db, item));
    if (!bounds || !hierarchy) return false;
    const RvRect own = bounds->GetPageBounds(UIDRef(db, item), kItemBoundsMode, kItemBoundsFlags);
    const RvRect parent = bounds->GetPageBounds(UIDRef(db, hierarchy->GetParentUID()), kItemBoundsMode, kItemBoundsFlags);
    const RvRect shown = Intersection(own, parent, kEmptyRect);
    const RvReal width = shown.Right() - shown.Left(), height = shown.Bottom() - shown.Top();
    if (width < kTolerance || height < kTolerance) return true;
    const RvReal area = (own.Right() - own.Left()) * (own.Bottom() - own.Top());
    return width * height < kCropShare * area - kTolerance;
  }

  void MasterPages() {
    fProgress.DoTask(Text("Looking For Unused Master Pages"), 1);
    Utils<IMasterPageUtils> utils;
    if (!utils) return;
    const UIDList unused = utils->GetUnusedMasterPages(fDocument);
    if (unused.IsEmpty()) return;
    fProgress.DoTask(Text("Deleting Unused Master Pages"), 1);
    GlobalErrorStatePreserver preserver;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteMasterPagesCmdBoss));
    if (!command) return;
    command->SetItemList(unused);
    if (CmdUtils::ProcessCommand(command.get()) == kSuccess) fChanged = true;
  }

  // Unused layers, each by its own delete command in one sequence; at least one layer
  // always remains.
  void Layers() {
    GlobalErrorStatePreserver preserver;
    fProgress.DoTask(Text("Looking For Unused Layers"), 1);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSequenceCmdBoss));
    InterfacePtr<ISubCommandList> sequence(command, UseDefaultIID());
    InterfacePtr<IDocumentLayers> layers(fDocument, UseDefaultIID());
    Utils<ILayerLookupUtils> utils;
    if (!sequence || !layers || !utils) return;
    constexpr int32 kAny = ILayerLookupUtils::kAnyValue;
    const int32 count = utils->CountLayers(layers.get(), kAny, kAny, kAny, kAny, kTrue, kTrue, kAny);
    if (layers->Count() == 0 || count <= 1) return;
    IDataBase* db = ::GetDataBase(fDocument);
    int32 queued = 0;
    for (int32 i = 0; i < layers->Count() && queued + 1 < count; ++i) {
      InterfacePtr<ILayerEntry> layer(layers->QueryNthLayer(i));
      if (!layer || !layer->IsVisible() || !layer->IsEditable()) continue;
      const UID uid = layers->GetNthLayerUID(i);
      if (utils->GetLayerUsage(UIDRef(db, uid)) != 0) continue;
      InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
      if (!remove) return;
      remove->SetItemList(UIDList(db, uid));
      sequence->AddCommand(remove.forget());
      ++queued;
    }
    if (sequence->Length() == 0) return;
    fProgress.DoTask(Text("Deleting Unused Layers"), 1);
    command->SetName(RvString("Delete Unused Layers"));
    if (CmdUtils::ProcessCommand(command.get()) == kSuccess) fChanged = true;
  }

  void XMLTags() {
    fProgress.DoTask(Text("Deleting Unused XML Tags"), 1);
    GlobalErrorStatePreserver preserver;
    Utils<IXMLElementUtils> elements;
    Utils<IXMLTagUtils> tags;
    if (!elements || !tags) return;
    const UIDRef root = elements->GetRootElement(::GetDataBase(fDocument));
    if (tags->RemoveUnusedTags(root) == kSuccess) fChanged = true;
  }

  // Only a list with unnamed swatches is looked at; deleting does not change the answer.
  void Swatches() {
    fProgress.DoTask(Text("Looking For Unused Swatches"), 1);
    IDataBase* db = ::GetDataBase(fDocument);
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    if (!db || !workspace.GetDataBase()) return;
    InterfacePtr<ISwatchList> swatches(
        static_cast<ISwatchList*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kSwatchListIID)));
    if (!swatches || swatches->CountSwatches() <= swatches->CountNamedSwatches()) return;
    UIDList unused = CollectUnusedSwatches(db);
    Utils<ISwatchUtils> utils;
    if (unused.IsEmpty() || !utils) return;
    // Its answer is not looked at, nor may a code it leaves undo the steps before it.
    GlobalErrorStatePreserver preserver;
    utils->DeleteSwatches(&unused);
  }

  IDocument* fDocument;
  uint32 fOptions;
  TaskProgressBar& fProgress;
  bool fChanged = false;
};

}  // namespace

bool16 DocumentUtils::OptimizeDocument(IDocument* document, uint32 options) {
  if (!document) return kFalse;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Optimize Document"));
  bool16 changed = kFalse;
  {
    TaskProgressBar progress(RvString("Optimizing Document"), kOptimizeTaskCount, kTrue, kTrue, nullptr, 0);
    changed = Optimizer(document, options, progress).Run();
  }
  if (sequence) CmdUtils::EndCommandSequence(sequence);
  return changed;
}
