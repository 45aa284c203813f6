// The converter of references to inks: the full conversion adds the ink to the target's
// ink list (one more reference on an ink of the same name, or a new ink), carries an alias
// over and records what it did in the session's transfer map; the lookup only finds an
// ink of the same name.
#include <functional>

#include "color/ColorIDs.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "color/ReferenceConverterIDs.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IInkUtils.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace {

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// A document's ink list is on its workspace, and it has no other; a database without a
// document uses its root's, else the session workspace's target or its own.
InterfacePtr<IInkList> QueryTargetInkList(IDataBase* targetDB) {
  if (!targetDB) return InterfacePtr<IInkList>();
  if (auto document = Open<IDocument>(targetDB, targetDB->GetRootUID(), kDocumentIID)) {
    const UIDRef workspace = document->GetDocWorkSpace();
    return Open<IInkList>(workspace.GetDataBase(), workspace.GetUID(), kInkListIID);
  }
  if (auto own = Open<IInkList>(targetDB, targetDB->GetRootUID(), kInkListIID)) return own;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<ITargetSwatchList> target(workspace, kTargetSwatchListIID);
  if (IInkList* list = target ? target->GetTargetInkList() : nullptr) return InterfacePtr<IInkList>(list);
  return InterfacePtr<IInkList>(workspace, kInkListIID);
}

UID FirstUID(const UIDList* list) { return list && !list->IsEmpty() ? list->First() : kInvalidUID; }

// Adds an ink of the data's name to the list (or one more reference on the one it has);
// answers the ink the command left.
UID AddInk(IInkList* list, const std::function<void(IRvInkBossData*)>& fill) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  if (!cmd || !target || !data) return kInvalidUID;
  target->Set(list);
  fill(data.get());
  CmdUtils::ProcessCommand(cmd.get());
  return FirstUID(cmd->GetItemList());
}

class InkRefConverter : public CRvUnknown<IReferenceConverter> {
 public:
  using CRvUnknown::CRvUnknown;

  // Any class whose boss carries ink data, its parents' interfaces included.
  bool16 CanConvert(const ClassID& cls) override {
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), kPluginRegistryIID);
    InterfacePtr<IClassRecord> record(registry ? registry->QueryClassRecord(cls) : nullptr);
    if (!record) return kFalse;
    for (int32 i = record->CountInterfaces() - 1; i >= 0; --i)
      if (record->GetNthInterface(i) == kInkBossDataIID) return kTrue;
    return kFalse;
  }
  UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context) override {
    return ConvertInkReference(sourceDB, source, targetDB, context, true);
  }
  bool16 AlwaysConvert() override { return kTrue; }
  UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) override {
    return ConvertInkReference(sourceDB, source, targetDB, nullptr, false);
  }

 private:
  static UID ConvertInkReference(IDataBase* sourceDB, UID source, IDataBase* targetDB, IRvUnknown* context,
                                 bool full) {
    InterfacePtr<IRvInkBossData> sourceInk = Open<IRvInkBossData>(sourceDB, source, kInkBossDataIID);
    if (!sourceInk) return kInvalidUID;
    InterfacePtr<IInkList> list = QueryTargetInkList(targetDB);
    if (!list) {
      if (!full) return kInvalidUID;
      Utils<IScrapUtils> scrap;
      return scrap ? scrap->CopyPersistentObject(UIDRef(sourceDB, source), targetDB, context) : kInvalidUID;
    }
    if (!full) return list->FindInkByName(sourceInk->GetInkName()).GetUID();

    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    const UID known = map ? map->LookupUID(sourceDB, targetDB, source) : kInvalidUID;
    if (known != kInvalidUID) {
      // The ink came across already: this reference takes one more on it.
      InterfacePtr<IRvInkBossData> knownInk = Open<IRvInkBossData>(targetDB, known, kInkBossDataIID);
      AddInk(list.get(), [&](IRvInkBossData* data) {
        if (knownInk) data->CopyInkData(knownInk.get());
      });
      return known;
    }

    const UID aliasTarget = ResolveAliasInk(sourceInk.get(), sourceDB, targetDB, list.get(), map.get(), context);
    RvString name = sourceInk->GetInkName();
    if (context && ::GetClass(context) == kDuplicateSwatchCmdBoss &&
        list->FindInkByName(name).GetUID() != kInvalidUID)
      name = FreeName(list.get(), name);
    const UID result = AddInk(list.get(), [&](IRvInkBossData* data) {
      data->CopyInkData(sourceInk.get());
      data->SetInkName(name);
      data->SetAliasInkUID(aliasTarget);
    });
    if (map) map->RecordUID(sourceDB, targetDB, source, result);
    return result;
  }

  // A name that no swatch of the ink list's owner and no ink of the list has, so that the
  // copy is not taken for an ink the target holds.
  static RvString FreeName(IInkList* list, const RvString& name) {
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> swatches(list, kSwatchListIID);
    if (!utils) return name;
    UniqueNameCache cache;
    const RvString none("", RvString::kNoTranslate);
    RvString candidate = utils->GetUniqueSwatchName(swatches.get(), name, none, kTrue, kTrue, &cache);
    for (int32 i = 0, n = list->CountInks(); i <= n && list->FindInkByName(candidate).GetUID() != kInvalidUID; ++i)
      candidate = utils->GetUniqueSwatchName(swatches.get(), name, none, kTrue, kTrue, &cache);
    return candidate;
  }

  // The ink of the target that the copy is an alias of: the alias's ink of the same name,
  // else the first ink of the spot color its swatch converts into.
  static UID ResolveAliasInk(IRvInkBossData* sourceInk, IDataBase* sourceDB, IDataBase* targetDB, IInkList* list,
                             IUIDTransferMap* map, IRvUnknown* context) {
    const UID alias = sourceInk->GetAliasInkUID();
    if (alias == kInvalidUID) return kInvalidUID;
    InterfacePtr<IRvInkBossData> aliasInk = Open<IRvInkBossData>(sourceDB, alias, kInkBossDataIID);
    if (!aliasInk) return kInvalidUID;
    const UID named = list->FindInkByName(aliasInk->GetInkName()).GetUID();
    if (named != kInvalidUID) return named;
    Utils<IInkUtils> inks;
    const UIDRef swatch = inks ? inks->GetSwatchForInk(UIDRef(sourceDB, alias), nullptr) : UIDRef::gNull;
    if (swatch.GetUID() == kInvalidUID) return kInvalidUID;
    UID converted = map ? map->LookupUID(sourceDB, targetDB, swatch.GetUID()) : kInvalidUID;
    if (converted == kInvalidUID) {
      InterfacePtr<IReferenceConverter> session(GetExecutionContextSession(), kReferenceConverterIID);
      converted = session ? session->ConvertReferenceEx(sourceDB, swatch.GetUID(), targetDB, context) : kInvalidUID;
    }
    if (map) map->RecordUID(sourceDB, targetDB, swatch.GetUID(), converted);
    InterfacePtr<IInkData> spot = Open<IInkData>(targetDB, converted, kInkDataIID);
    if (!spot || spot->GetColorModel() != kSpotColorModel) return kInvalidUID;
    const UIDList used = spot->GetInkUIDs();
    return used.IsEmpty() ? kInvalidUID : used.First();
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(InkRefConverter, kInkRefConverterImpl);
