// "Optimize Document": removes what a document does not need, in one undoable command
// sequence, under a progress bar of seven tasks. Images need host services (links, image
// resources) that this host does not offer; that step finds nothing to do.
#include "DocumentUtils.h"
#include "UnusedSwatches.h"

#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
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
  // Links, images and their resources are host services this host does not offer: the
  // document has no links, so the step ends before it scans.
  void Images() { fChanged = false; }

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
