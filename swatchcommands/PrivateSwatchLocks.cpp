// The lock references of swatches kept in step with the items that lock them, the unlock of
// swatches nothing references any longer (aliasing swatches deleted in favour of their
// aliases), and a swatch made from a rendering object.
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "rendering/IRenderObjectService.h"
#include "scrap/IUIDRefCount.h"
#include "swatchcommands/PrivateSwatchCommands.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchLocks.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/KeyValuePair.h"

namespace {

constexpr RvIID kAddSwatchesFlagIID{0x1f0c};

// The item's locked swatches from the first of its lists; nil when it has none. Adding,
// releasing and unlocking look in one order, so that what is released is what is examined.
UIDList LockedSwatchesOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db || !db->IsValidUID(item.GetUID())) return UIDList(db);
  for (RvIID iid : {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID}) {
    InterfacePtr<ILockedSwatchListData> list(static_cast<ILockedSwatchListData*>(db->Instantiate(item.GetUID(), iid)));
    if (!list) continue;
    const UIDList* swatches = list->GetLockedSwatches();
    return swatches ? *swatches : UIDList(db);
  }
  return UIDList(db);
}

void ProcessLockCommand(ClassID cls, const UIDRef& item) {
  const UIDList swatches = LockedSwatchesOf(item);
  if (swatches.IsEmpty()) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return;
  cmd->SetItemList(swatches);
  CmdUtils::ProcessCommand(cmd.get());
}

// A swatch's lock count; false when it carries none.
bool LockCount(IDataBase* db, UID swatch, int32* count) {
  if (!db || swatch == kInvalidUID || !db->IsValidUID(swatch)) return false;
  InterfacePtr<IUIDRefCount> refs(static_cast<IUIDRefCount*>(db->Instantiate(swatch, kSwatchLockCountIID)));
  if (!refs) return false;
  *count = refs->GetCount();
  return true;
}

bool HasNoLockReference(IDataBase* db, UID swatch) {
  int32 count = 0;
  return LockCount(db, swatch, &count) && count == 0;
}

void AppendOnce(UIDList& list, UID uid) {
  if (!list.Contains(uid)) list.Append(uid);
}

}  // namespace

void PrivateSwatchCommands::AddLockedColorRefs(const UIDRef& item) {
  ProcessLockCommand(kPrivateAddLockedColorUIDRefCmdBoss, item);
}

void PrivateSwatchCommands::ReleaseLockedColorRefs(const UIDRef& item) {
  ProcessLockCommand(kPrivateReleaseLockedColorUIDRefCmdBoss, item);
}

ErrorCode PrivateSwatchCommands::UnlockUnreferencedSwatches(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  UIDList referenced(db);
  for (int32 i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    ReleaseLockedColorRefs(item);
    for (UID swatch : LockedSwatchesOf(item)) AppendOnce(referenced, swatch);
  }
  if (referenced.IsEmpty()) return kSuccess;

  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  if (!utils || !list) return kFailure;
  // Alias target -> a named swatch aliasing it; the last of them in list order is found.
  Q7Vector<KeyValuePair<UID, UID>> aliasedBy;
  for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
    const UID named = list->GetNthNamedSwatch(i).GetUID();
    const UID alias = utils->GetSwatchAliasUID(db, named);
    if (alias != kInvalidUID && referenced.Contains(alias)) keyvalue::InsertSorted(aliasedBy, alias, named);
  }

  UIDList unlock(db), replace(db);
  for (UID swatch : referenced) {
    if (!HasNoLockReference(db, swatch) || utils->IsReservedSwatch(db, swatch)) continue;
    const UID alias = utils->GetSwatchAliasUID(db, swatch);
    UID partner = alias, aliasing = swatch;
    if (alias == kInvalidUID) {
      const auto* entry = keyvalue::FindSorted(aliasedBy, swatch);
      if (!entry) {
        AppendOnce(unlock, swatch);
        continue;
      }
      partner = entry->fValue;
      aliasing = partner;
    }
    // The partner must be unreferenced too; one without a lock count holds nothing.
    if (!HasNoLockReference(db, partner)) continue;
    AppendOnce(unlock, partner);
    AppendOnce(unlock, swatch);
    AppendOnce(replace, aliasing);
  }
  for (int32 i = unlock.Length() - 1; i >= 0; --i)
    if (!utils->IsSwatchLocked(db, unlock[i])) unlock.Remove(i);
  if (unlock.IsEmpty()) return kSuccess;

  InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<ITargetUIDData> target(change, kTargetUIDDataIID);
  InterfacePtr<IRenderingObject> data(change, kRenderingObjectIID);
  if (!change || !target || !data) return kFailure;
  target->Set(list.get());
  data->SetCanDelete(kTrue);
  data->SetCanEdit(kTrue);
  data->SetSpecialEditInfo(0);
  change->SetItemList(unlock);
  const ErrorCode changed = CmdUtils::ProcessCommand(change.get());
  if (changed != kSuccess) return changed;

  ErrorCode first = kSuccess;
  for (UID aliasing : replace) {
    UIDList one(db, aliasing);
    const ErrorCode code = utils->DeleteSwatchesWithReplacement(&one, utils->GetSwatchAliasUID(db, aliasing));
    if (first == kSuccess) first = code;
  }
  return first;
}

UID PrivateSwatchCommands::CreateSwatchFromRenderingObject(const ClassID& swatchClass, IDataBase* db,
                                                           IRenderingObject* source, int16 flag) {
  InterfacePtr<IRenderObjectService> service;
  {
    Utils<IPaintAttributeUtils> paint;
    if (paint) service = InterfacePtr<IRenderObjectService>(paint->QueryRenderObjectService(swatchClass));
  }
  if (!service || !source || !db) return kInvalidUID;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  source->SetVisibility(kFalse);
  source->SetSwatchName(RvString("", RvString::kNoTranslate));
  UID made = service->CreateUnnamedSwatch(db, source);
  if (made != kInvalidUID) {
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddSwatchesCmdBoss));
    InterfacePtr<ITargetUIDData> target(add, kTargetUIDDataIID);
    ErrorCode added = kFailure;
    if (list && add && target) {
      target->Set(list.get());
      add->SetItemList(UIDList(db, made));
      if (InterfacePtr<IBooleanCmdData> flagData(add, kAddSwatchesFlagIID); flagData) flagData->Set(flag);
      added = CmdUtils::ProcessCommand(add.get());
    }
    // A swatch that is not listed is no swatch of the list: the sequence takes it back.
    if (added != kSuccess) {
      if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(added);
      made = kInvalidUID;
    }
  }
  CmdUtils::EndCommandSequence(sequence);
  return made;
}
