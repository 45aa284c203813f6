// The duplicate-swatch command: each render-object service copies the swatches of its own
// kind, whatever none of them took is copied as a plain persistent object, and the item
// list is replaced by the copies, position for position. Adding the copies to the target
// list is the caller's.
#include <memory>
#include <vector>

#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IScrapUtils.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBoolListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/SwatchCommand.h"

namespace {

class DuplicateSwatchCmd : public SwatchCommand {
 public:
  explicit DuplicateSwatchCmd(IRvUnknown* boss)
      : SwatchCommand(boss, kSwatchCmdKindDuplicate, kDuplicateSwatchCmdBoss) {}

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    if (target && target->GetDataBase()) SetTarget(target->GetDataBase());
  }

  void Do() override {
    const UIDList items = GetItemListReference();
    const int32 n = items.Length();
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    const UIDRef workspace = target ? target->GetRef() : UIDRef::gNull;
    IDataBase* targetDb = workspace.GetDataBase();
    InterfacePtr<ISwatchList> targetList(
        targetDb ? static_cast<ISwatchList*>(targetDb->Instantiate(workspace.GetUID(), kSwatchListIID)) : nullptr);
    // Without a list to receive them the copies would be orphans: nothing is copied.
    if (!targetList || (n > 0 && !items.GetDataBase())) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    IDataBase* sourceDb = items.GetDataBase();

    const bool16 keepNamedValid = IsValidList(kDuplicateKeepNamedFlagsIID, n);
    const bool16 unlockValid = IsValidList(kDuplicateUnlockFlagsIID, n);
    const bool16 toProcessValid = IsValidList(kDuplicateToProcessFlagsIID, n);
    InterfacePtr<IStringData> suffixData(this, kDuplicateSuffixIID);
    const RvString suffix = suffixData ? RvString(suffixData->Get()) : RvString("", RvString::kNoTranslate);

    fDuplicateNames = std::make_unique<swatchutils::CopyNames>(targetList.get());
    UIDList result(targetDb);
    for (int32 i = 0; i < n; ++i) result.Append(kInvalidUID);
    // The item positions of what is left, so that a swatch given twice gets two copies.
    UIDList remaining = items;
    std::vector<int32> positions(static_cast<size_t>(n));
    for (int32 i = 0; i < n; ++i) positions[static_cast<size_t>(i)] = i;

    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    const int32 providers = registry ? registry->GetServiceProviderCount(kRenderObjectService) : 0;
    for (int32 e = 0; e < providers && !remaining.IsEmpty(); ++e) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRenderObjectService, e));
      InterfacePtr<IRenderObjectService> service(provider, kRenderObjectServiceIID);
      if (!service) continue;
      UIDList passedOn(sourceDb);
      std::unique_ptr<UIDList> copies(service->DuplicateSwatches(targetDb, remaining, &passedOn, this, keepNamedValid,
                                                                 unlockValid, toProcessValid));
      if (!copies || copies->IsEmpty()) continue;
      UIDList left(sourceDb);
      std::vector<int32> leftPositions;
      int32 k = 0;
      for (int32 j = 0; j < remaining.Length(); ++j) {
        const int32 position = positions[static_cast<size_t>(j)];
        if (passedOn.Contains(remaining[j])) {
          left.Append(remaining[j]);
          leftPositions.push_back(position);
        } else if (k < copies->Length()) {
          // A service that answers fewer copies than it took leaves the rest uncopied.
          result.Replace(position, (*copies)[k++]);
        }
      }
      remaining = left;
      positions = std::move(leftPositions);
    }

    if (!remaining.IsEmpty()) {
      const UIDList own = CopyUnhandledSwatches(targetDb, targetList.get(), remaining, positions, keepNamedValid,
                                                unlockValid, suffix);
      for (int32 j = 0; j < remaining.Length() && j < own.Length(); ++j)
        result.Replace(positions[static_cast<size_t>(j)], own[j]);
    }

    SetItemList(result);
    SwatchCommand::Do();
  }

  // The command sends no notification of its own: the caller's add-swatches command does.
  void DoNotify() override {}

  RvString* CreateName() override { return new RvString("Duplicate Swatch", RvString::kDontTranslateDuringCall); }

 private:
  bool16 IsValidList(RvIID iid, int32 n) {
    InterfacePtr<IBoolListData> list(this, iid);
    return list && list->Get().size() == static_cast<size_t>(n) ? kTrue : kFalse;
  }

  // The entry of the item's list; a list that does not count gives the fallback.
  bool16 Option(RvIID iid, bool16 valid, int32 index, bool16 fallback) {
    if (!valid || index < 0) return fallback;
    InterfacePtr<IBoolListData> list(this, iid);
    return list->Get()[static_cast<size_t>(index)];
  }

  // Copies of the swatches that no service duplicated (at the given item positions), one
  // per swatch and in order, kInvalidUID where nothing could be copied.
  UIDList CopyUnhandledSwatches(IDataBase* targetDb, ISwatchList* targetList, const UIDList& swatches,
                                const std::vector<int32>& positions, bool16 keepNamedValid, bool16 unlockValid,
                                const RvString& suffix) {
    IDataBase* sourceDb = swatches.GetDataBase();
    UIDList out(targetDb);
    Utils<IScrapUtils> scrap;
    for (UID uid : swatches)
      out.Append(scrap ? scrap->CopyPersistentObject(UIDRef(sourceDb, uid), targetDb, nullptr) : kInvalidUID);

    Utils<ISwatchUtils> utils;
    for (int32 i = 0; i < out.Length(); ++i) {
      if (out[i] == kInvalidUID) continue;
      InterfacePtr<IRenderingObject> object(
          static_cast<IRenderingObject*>(targetDb->Instantiate(out[i], kRenderingObjectIID)));
      if (!object) continue;
      const int32 index = positions[static_cast<size_t>(i)];
      // Without their lists a copy stays named and keeps the source's lock state.
      const bool16 keepNamed = Option(kDuplicateKeepNamedFlagsIID, keepNamedValid, index, kTrue);
      const bool16 unlock = Option(kDuplicateUnlockFlagsIID, unlockValid, index, kFalse);
      if (keepNamed) {
        InterfacePtr<IPersistUIDData> base(
            static_cast<IPersistUIDData*>(targetDb->Instantiate(out[i], kBaseUIDDataIID)));
        const bool16 rootCopy = !base || base->GetUID() == kInvalidUID;
        const RvString name(object->GetSwatchName());
        if (object->GetVisibility() && !name.IsEmpty() && rootCopy && !KeepsItsName(sourceDb, targetDb, targetList,
                                                                                    name, out[i])) {
          RvString unique = utils ? utils->GetUniqueSwatchName(targetList, name, suffix, kTrue, kTrue, nullptr) : name;
          MakeUniqueSwatchName(unique);
          object->SetSwatchName(unique);
        }
      } else {
        object->SetVisibility(kFalse);
        object->SetSwatchName(RvString("", RvString::kNoTranslate));
      }
      if (unlock) {
        object->SetCanEdit(kTrue);
        object->SetCanDelete(kTrue);
        object->SetSpecialEditInfo(0);
      }
    }
    return out;
  }

  // A copy into another document whose name is free there keeps it, unless an earlier
  // copy of this command took it.
  bool16 KeepsItsName(IDataBase* sourceDb, IDataBase* targetDb, ISwatchList* targetList, const RvString& name,
                      UID copy) {
    if (sourceDb == targetDb) return kFalse;
    const UIDRef found = targetList->FindSwatchByName(name);
    if (found.GetUID() != kInvalidUID && found.GetUID() != copy) return kFalse;
    if (fDuplicateNames->IsTaken(name)) return kFalse;
    fDuplicateNames->Record(name);
    return kTrue;
  }

  // Unique against the names this command gave and the whole target list, so that two
  // copies of one command never share a name although neither is in the list yet.
  void MakeUniqueSwatchName(RvString& name) { fDuplicateNames->MakeUnique(name); }

  std::unique_ptr<swatchutils::CopyNames> fDuplicateNames;
};

}  // namespace

QUIRE_IMPLEMENTATION(DuplicateSwatchCmd, kDuplicateSwatchCmdImpl);
