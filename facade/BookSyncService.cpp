// The style-sync service of swatches and inks: a book asks it to bring the swatches and
// the ink aliases of its style source into another of its documents.
#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "facade/BookSync.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/TintIndex.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IStyleSyncService.h"

namespace {

constexpr ImplementationID kSwatchesSyncServiceImpl{0x1071c};

// The open document whose file, or else whose second file, is the style source; the
// newest is looked at first.
IDocument* FindStyleSource(const VlFile& file) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list || file.IsEmpty()) return nullptr;
  for (int32 i = list->GetDocCount(kFalse) - 1; i >= 0; --i) {
    IDocument* document = list->GetNthDoc(i);
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    if (!db) continue;
    const VlFile* own = db->GetSysFile();
    if (own && !own->IsEmpty() && FileUtils::IsEqual(*own, file)) return document;
    // An empty second file would equal any other empty file.
    const VlFile second = db->GetSecondFile();
    if (!second.IsEmpty() && FileUtils::IsEqual(second, file)) return document;
  }
  return nullptr;
}

InterfacePtr<ISwatchList> SwatchListOf(IDocument* document) {
  const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef::gNull;
  IDataBase* db = workspace.GetDataBase();
  if (!db || workspace.GetUID() == kInvalidUID) return InterfacePtr<ISwatchList>();
  return InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(db->Instantiate(workspace.GetUID(), kSwatchListIID)));
}

class SwatchesSyncService : public CRvUnknown<IStyleSyncService> {
 public:
  using CRvUnknown::CRvUnknown;

  RvIID GetStyleListIID() override { return kSwatchListIID; }
  RvString GetGroupName() override { return RvString("kGeneralSyncStyles"); }
  RvString GetName() override { return RvString("kSyncSwatchesName"); }
  bool16 GetFlagA() override { return kFalse; }
  bool16 GetFlagB() override { return kTrue; }
  void SetSyncEnabled(bool16 enabled) override { fSyncEnabled = enabled ? 1 : 0; }
  bool16 IsSyncEnabled() override { return fSyncEnabled ? kTrue : kFalse; }

  void SyncStyles(const VlFile& styleSource, IDocument* target) override {
    using namespace facade::booksync;
    InterfacePtr<ISwatchList> source = SwatchListOf(FindStyleSource(styleSource));
    if (!source || source->CountNamedSwatches() == 0) return;
    // A target without a swatch list has nothing to bring the swatches into.
    InterfacePtr<ISwatchList> targetList = SwatchListOf(target);
    if (!targetList) return;

    ErrorKeeper errors;
    // One reading of the target's names serves every copy that follows a copy.
    swatchutils::CopyNames::ListNames names(targetList.get());
    // And one reading of its tints every resolution of a swatch asks.
    swatchutils::OpenTints tints(targetList.get());
    const UIDList collected = CollectSourceSwatches(source.get());
    SyncSwatches(targetList.get(), collected, errors);
    InterfacePtr<IInkList> sourceInks(source, kInkListIID);
    InterfacePtr<IInkList> targetInks(targetList, kInkListIID);
    if (sourceInks && targetInks) SyncInksByName(sourceInks.get(), targetInks.get(), errors);
    SyncGradients(source.get(), targetList.get(), errors);
    DeleteEmptyMixedInkGroups(targetList.get(), errors);
    errors.Finish();
  }

 private:
  int32 fSyncEnabled = 1;
};

}  // namespace

QUIRE_IMPLEMENTATION(SwatchesSyncService, kSwatchesSyncServiceImpl);
