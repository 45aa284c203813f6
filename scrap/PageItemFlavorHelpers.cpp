// The page-item flavor helpers' service provider, the default helper that declines
// everything, and the importer helper that offers and accepts every flavor the host has a
// provider for, importing clipboard data as a new item of the scrap.
#include <memory>

#include "PageItemImporterHelper.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataExchangeHandler.h"
#include "vellora/IHierarchyCmdData.h"
#include "vellora/IItemTransform.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace quirescrap {

uint32 InternalFlavorOf(IRvUnknown* handler) {
  InterfacePtr<IDataExchangeHandler> exchange(handler, kDataExchangeHandlerIID);
  return exchange ? exchange->GetScrapFlavor() : 0;
}

namespace {

using Flavors = Q7Vector<uint32>;

// Each list entry of count the utility answers; the count, not the list, bounds the walk.
template <class Add>
void WalkFlavors(int32 (IDataExchangeProviderUtils::*get)(uint32, Flavors&), uint32 internal, Add add) {
  Utils<IDataExchangeProviderUtils> utils;
  if (!utils) return;
  Flavors flavors;
  const int32 n = (utils.get()->*get)(internal, flavors);
  for (int32 i = 0; i < n && static_cast<size_t>(i) < flavors.size(); ++i) add(flavors[static_cast<size_t>(i)]);
}

}  // namespace

DataExchangeResponse PageItemDataExchHandlerImporterHelper::CanInternalize(IRvUnknown* handler, uint32 flavor) const {
  Utils<IDataExchangeProviderUtils> utils;
  InterfacePtr<IStreamImportProvider> provider(utils ? utils->QueryImportProvider(flavor, InternalFlavorOf(handler))
                                                     : nullptr);
  return provider ? YesFor(flavor) : DataExchangeResponse::kInvalidDataExchangeResponse;
}

DataExchangeResponse PageItemDataExchHandlerImporterHelper::CanConvertExternalFlavor(IRvUnknown* handler,
                                                                                    uint32 flavor) const {
  Utils<IDataExchangeProviderUtils> utils;
  InterfacePtr<IStreamExportProvider> provider(utils ? utils->QueryExportProvider(InternalFlavorOf(handler), flavor)
                                                     : nullptr);
  return provider ? YesFor(flavor) : DataExchangeResponse::kInvalidDataExchangeResponse;
}

void PageItemDataExchHandlerImporterHelper::AddPromises(IRvUnknown* handler, IRvDataObject*,
                                                        Q7Vector<DataExchangeResponse>& promises) const {
  WalkFlavors(&IDataExchangeProviderUtils::GetExportableFlavors, InternalFlavorOf(handler),
              [&](uint32 f) { AppendPromiseIfUnique(promises, YesFor(f)); });
}

void PageItemDataExchHandlerImporterHelper::AddInternalizeableFlavors(IRvUnknown* handler, Flavors& flavors) const {
  WalkFlavors(&IDataExchangeProviderUtils::GetImportableFlavors, InternalFlavorOf(handler),
              [&](uint32 f) { AppendFlavorIfUnique(flavors, f); });
}

void PageItemDataExchHandlerImporterHelper::AddExternalizeableFlavors(IRvUnknown* handler, Flavors& flavors) const {
  WalkFlavors(&IDataExchangeProviderUtils::GetExportableFlavors, InternalFlavorOf(handler),
              [&](uint32 f) { AppendFlavorIfUnique(flavors, f); });
}

IStreamImportProvider* PageItemDataExchHandlerImporterHelper::QueryImportProvider(IRvUnknown* handler,
                                                                                uint32 flavor) const {
  Utils<IDataExchangeProviderUtils> utils;
  return utils ? utils->QueryImportProvider(flavor, InternalFlavorOf(handler)) : nullptr;
}

ErrorCode PageItemDataExchHandlerImporterHelper::Externalize(IRvUnknown* handler, IRvDataObject*, uint32 flavor,
                                                             IRvStream* stream) {
  Utils<IDataExchangeProviderUtils> utils;
  InterfacePtr<IStreamExportProvider> provider(utils ? utils->QueryExportProvider(InternalFlavorOf(handler), flavor)
                                                     : nullptr);
  if (!provider) return kFailure;
  return provider->ExportToStream(handler, flavor, stream);
}

namespace {
// The imported item moved back by half its box, through its transform: without geometry
// it is moved by nothing, without a transform not at all.
void CentreOnOrigin(const UIDRef& imported) {
  IDataBase* db = imported.GetDataBase();
  if (!db || !db->IsValidUID(imported.GetUID())) return;
  InterfacePtr<IItemTransform> transform(static_cast<IItemTransform*>(db->Instantiate(imported.GetUID(), kItemTransformIID)));
  if (!transform) return;
  InterfacePtr<IPageItemGeometry> geometry(transform, kPageItemGeometryIID);
  if (!geometry) return transform->MoveBy(RvPoint(0, 0));
  const RvRect box = geometry->GetBounds();
  transform->MoveBy(RvPoint(-(box.Right() - box.Left()) * 0.5, -(box.Bottom() - box.Top()) * 0.5));
}
}  // namespace

ErrorCode PageItemDataExchHandlerImporterHelper::Internalize(IRvUnknown* handler, IRvDataObject*, uint32 flavor,
                                                             IRvStream* stream) {
  InterfacePtr<IStreamImportProvider> provider(QueryImportProvider(handler, flavor));
  if (!provider || !stream) return kFailure;
  if (provider->CanImportStream(stream) == 0) return kFailure;
  stream->Seek(0, StreamSeek::kFromStart);
  UIDRef imported(nullptr, kInvalidUID);
  provider->ImportStream(::GetDataBase(handler), stream, 0, &imported, 0, 0);
  ErrorCode result = kSuccess;
  {
    // Whatever placing the item sets, the error state of the import is what stays.
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    GlobalErrorStatePreserver preserved;
    if (code != kSuccess || !imported.GetUID().IsValid()) {
      result = kFailure;
    } else {
      stream->Seek(0, StreamSeek::kFromStart);
      CentreOnOrigin(imported);
      InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
      if (scrap) {
        const UIDRef root = scrap->GetRootNode();
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
        InterfacePtr<IHierarchyCmdData> data(add, kHierarchyCmdDataIID);
        if (data) {
          data->SetParents(UIDList(root));
          data->SetIndices(Q7Vector<int32>{-1});
          add->SetItemList(UIDList(imported));
          CmdUtils::ProcessCommand(add.get());
        }
        if (scrap->IsEmpty())
          scrap->SetItemList(UIDList(imported));
        else
          scrap->AppendItems(UIDList(imported));
      }
    }
  }
  if (result == kSuccess && ErrorUtils::RvGetGlobalErrorCode() != kSuccess) result = kFailure;
  return result;
}

namespace {

class PageItemDEHHelperProvider : public CServiceProvider {
 public:
  explicit PageItemDEHHelperProvider(IRvUnknown* boss) : CServiceProvider(boss), fOwnBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fOwnBoss, iid); }
  void AddRef() const override { AddRefBoss(fOwnBoss); }
  void Release() const override { ReleaseBoss(fOwnBoss); }

  void GetName(RvString& name) override { name = RvString("PageItemDEHHelperProvider", RvString::kNoTranslate); }
  ServiceID GetServiceID() override { return kPageItemDEHHelperService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }

 private:
  IRvUnknown* fOwnBoss;
};

class PageItemDataExchHandlerDefaultHelper : public IDataExchangeHandlerFlavorHelper {
 public:
  explicit PageItemDataExchHandlerDefaultHelper(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  int32 GetPriority() const override { return 0; }
  DataExchangeResponse CanInternalize(IRvUnknown*, uint32) const override {
    return DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  DataExchangeResponse CanConvertExternalFlavor(IRvUnknown*, uint32) const override {
    return DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  void AddPromises(IRvUnknown*, IRvDataObject*, Q7Vector<DataExchangeResponse>&) const override {}
  void AddInternalizeableFlavors(IRvUnknown*, Flavors&) const override {}
  void AddExternalizeableFlavors(IRvUnknown*, Flavors&) const override {}
  ErrorCode Externalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kFailure; }
  ErrorCode Internalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kFailure; }
  void ReorderFlavors(IRvUnknown*, Flavors&) const override {}

 private:
  IRvUnknown* fBoss;
};

}  // namespace
}  // namespace quirescrap

using quirescrap::PageItemDataExchHandlerImporterHelper;
using quirescrap::PageItemDataExchHandlerDefaultHelper;
using quirescrap::PageItemDEHHelperProvider;
QUIRE_IMPLEMENTATION(PageItemDEHHelperProvider, kPageItemDEHHelperProviderImpl);
QUIRE_IMPLEMENTATION(PageItemDataExchHandlerDefaultHelper, kPageItemDataExchHandlerDefaultHelperImpl);
QUIRE_IMPLEMENTATION(PageItemDataExchHandlerImporterHelper, kPageItemDataExchHandlerImporterHelperImpl);
