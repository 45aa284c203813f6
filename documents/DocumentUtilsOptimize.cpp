// "Optimize Document": removes what a document does not need, in one undoable command
// sequence, under a progress bar of seven tasks. Images and layers need host services
// (links, image resources, layer usage) that this host does not offer; those steps find
// nothing to do.
#include "DocumentUtils.h"
#include "UnusedSwatches.h"

#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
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

  // No layer utility in this host: the layer count is unknown and nothing is queued.
  void Layers() { fProgress.DoTask(Text("Looking For Unused Layers"), 1); }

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
