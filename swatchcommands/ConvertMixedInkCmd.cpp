// The convert-mixed-inks command: gathers the mixed inks and groups left with one ink,
// converts them into tints, deletes the inks of the converted mixed inks' components,
// merges the converted tints that came out equal to another swatch, and deletes the
// converted groups. The first step that fails stops it; the host then rolls it back.
#include <cmath>
#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/PrivateConvertMixedInkCmd.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/DBUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IListCmdData.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDPairListData.h"
#include "vellora/ObjectModel.h"

namespace {

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

bool SameTint(RvReal a, RvReal b) { return std::fabs(a - b) < 1e-8; }
bool IsFullTint(RvReal t) { return std::fabs(t - 100.0) < 1e-8; }

// Base swatch -> the first converted swatch met with each of its tints.
struct TintsOfBase {
  UIDList firstSwatches;
  Q7Vector<RvReal> tints;
};
using ListTable = Q7Vector<KeyValuePair<UID, std::unique_ptr<UIDList>>>;
using TintTable = Q7Vector<KeyValuePair<UID, std::unique_ptr<TintsOfBase>>>;

void AppendUnder(ListTable& table, IDataBase* db, UID key, UID swatch) {
  if (auto* entry = keyvalue::FindSorted(table, key)) {
    entry->fValue->Append(swatch);
    return;
  }
  keyvalue::InsertSorted(table, key, std::make_unique<UIDList>(db, swatch));
}

void ClassifyTintConversion(ListTable& fullTints, ListTable& duplicates, TintTable& tints, IDataBase* db,
                            const UID& converted, const UID& base, const RvReal& tint) {
  if (IsFullTint(tint)) {
    AppendUnder(fullTints, db, base, converted);
    return;
  }
  auto* entry = keyvalue::FindSorted(tints, base);
  if (!entry) {
    auto made = std::make_unique<TintsOfBase>(TintsOfBase{UIDList(db, converted), {tint}});
    keyvalue::InsertSorted(tints, base, std::move(made));
    return;
  }
  TintsOfBase& of = *entry->fValue;
  for (size_t p = 0; p < of.tints.size(); ++p) {
    if (!SameTint(of.tints[p], tint)) continue;
    AppendUnder(duplicates, db, of.firstSwatches[static_cast<int32>(p)], converted);
    return;
  }
  of.tints.push_back(tint);
  of.firstSwatches.Append(converted);
}

// Keeps the flag of the swatch list's subject, set to 1 for a while, and puts it back.
class StateFlagScope {
 public:
  StateFlagScope(IDataBase* db, UID list) : fFlag(Open<IObjectStateFlag>(db, list, kObjectStateFlagIID)) {
    if (!fFlag) return;
    fKept = fFlag->GetStateFlag();
    fFlag->SetStateFlag(1);
  }
  ~StateFlagScope() {
    if (fFlag) fFlag->SetStateFlag(fKept);
  }

 private:
  InterfacePtr<IObjectStateFlag> fFlag;
  int16 fKept = 0;
};

ErrorCode DeleteWithoutReplacement(ISwatchList* target, const UIDList& swatches) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss));
  InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
  InterfacePtr<IPersistUIDData> replacement(cmd, kBaseUIDDataIID);
  if (!cmd || !data || !replacement) return kFailure;
  data->Set(target);
  replacement->SetUID(kInvalidUID);
  cmd->SetItemList(swatches);
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

PrivateConvertMixedInkCmd::PrivateConvertMixedInkCmd(IRvUnknown* boss)
    : SwatchCommand(boss, kSwatchCmdKindChange, kPrivateConvertMixedInkCmdBoss) {}

PrivateConvertMixedInkCmd::~PrivateConvertMixedInkCmd() = default;

RvString* PrivateConvertMixedInkCmd::CreateName() {
  return new RvString("kConvertMixedInks", RvString::kDontTranslateDuringCall);
}

void PrivateConvertMixedInkCmd::DoNotify() { SwatchCommand::DoNotify(); }

void PrivateConvertMixedInkCmd::SetUpTarget() {
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  if (target) SetTarget(target->GetDataBase());
}

ListLazyNotificationData<UID>* PrivateConvertMixedInkCmd::ConstructListNotificationCookie() {
  auto* cookie = new ListLazyNotificationData<UID>();
  for (const auto& entry : fGroupMembers) cookie->ItemDeleted(entry.fKey);
  return cookie;
}

void PrivateConvertMixedInkCmd::Do() {
  const UIDList items = GetItemListReference();
  InterfacePtr<ITargetUIDData> targetData(this, kTargetUIDDataIID);
  const UIDRef ref = targetData ? targetData->GetRef() : UIDRef::gNull;
  IDataBase* db = ref.GetDataBase();
  InterfacePtr<ISwatchList> target(Open<ISwatchList>(db, ref.GetUID(), kSwatchListIID));
  GatherMixedInks(target.get(), items);

  InterfacePtr<IUIDPairListData> pairsData(this, kUIDPairListDataIID);
  const UIDPairList* pairs = pairsData ? pairsData->GetPairs() : nullptr;
  ErrorCode code = pairs ? kSuccess : kFailure;
  if (code == kSuccess && !fGroupMembers.empty()) code = ConvertMixedInkGroups(db, target.get(), pairs);
  if (code == kSuccess && !fStandaloneMixedInks.IsEmpty()) code = ConvertStandaloneMixedInks(db, target.get(), pairs);
  if (code == kSuccess) code = DeleteMixedInkComponentInks(db, target.get());
  if (code == kSuccess) code = MergeConvertedTints(db, target.get());
  if (code == kSuccess) code = DeleteConvertedGroups(db, target.get());
  if (code != kSuccess) {
    ErrorUtils::RvSetGlobalErrorCode(code, nullptr, nullptr, nullptr);
    return;
  }
  SwatchCommand::Do();
}

void PrivateConvertMixedInkCmd::GatherMixedInks(ISwatchList* target, const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  Utils<ISwatchUtils> utils;
  fInkSwatchCache = UIDPairList(db);
  fConvertedMixedInks = UIDList(db);
  fStandaloneMixedInks = UIDList(db);
  for (int32 i = 0; i < items.Length(); ++i) {
    const UID uid = items[i];
    auto overrides = Open<IColorOverrides>(db, uid, kColorOverridesIID);
    auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
    // Only color swatches are listed; anything else has nothing to convert.
    if (!overrides || !base) continue;
    if (overrides->GetColorType() == kMixedInkGroupColorType) {
      auto members = std::make_unique<UIDList>(db);
      if (utils) utils->GetMixedInkGroupMembers(target, UIDRef(db, uid), members.get());
      for (UID member : *members) fConvertedMixedInks.Append(member);
      fGroupMembers.push_back({uid, std::move(members)});
      continue;
    }
    if (base->GetUID() != kInvalidUID) continue;
    fConvertedMixedInks.Append(uid);
    fStandaloneMixedInks.Append(uid);
    auto record = std::make_unique<MixedInkRecord>();
    record->fInkSwatches = PersistUIDList(UIDList(db));
    auto components = Open<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID);
    if (components && components->GetComponentSwatches()) record->fInkSwatches = PersistUIDList(*components->GetComponentSwatches());
    fMixedInkRecords.push_back({uid, std::move(record)});
  }
}

ErrorCode PrivateConvertMixedInkCmd::DeleteMixedInkComponentInks(IDataBase* db, ISwatchList* target) {
  InterfacePtr<IInkList> inkList(target, kInkListIID);
  UIDList inks(db);
  for (const auto& entry : fMixedInkRecords)
    for (UID swatch : entry.fValue->fInkSwatches) {
      auto inkData = Open<IInkData>(db, swatch, kInkDataIID);
      const UIDList of = inkData ? inkData->GetInkUIDs() : UIDList(db);
      // An ink that components share goes to the delete once.
      if (!of.IsEmpty() && !inks.Contains(of.First())) inks.Append(of.First());
    }
  if (inks.IsEmpty()) return kSuccess;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteInkCmdBoss));
  InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
  if (!cmd || !data) return kFailure;
  data->Set(inkList.get());
  cmd->SetItemList(inks);
  return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode PrivateConvertMixedInkCmd::MergeConvertedTints(IDataBase* db, ISwatchList* target) {
  if (!target) return kFailure;
  InterfacePtr<IListCmdData> deletionData(this, kListCmdDataIID);
  const UIDList deletion = deletionData && deletionData->GetList() ? *deletionData->GetList() : UIDList(db);
  InterfacePtr<ISwatchesRIDXNotificationData> notification(
      CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
  SwatchUsageDetail detail;

  UIDList used(db);
  {
    Utils<ISwatchUsageUtils> usage;
    for (int32 i = 0; usage && i < target->CountNamedSwatches(); ++i) {
      const UID uid = target->GetNthNamedSwatch(i).GetUID();
      if (usage->IsUsed(db, uid, notification.get(), &detail)) used.Append(uid);
    }
  }
  std::unordered_set<uint32> usedConverted;
  auto noteUsed = [&](UID uid) {
    if (used.Contains(uid) && !deletion.Contains(uid)) usedConverted.insert(uid.Get());
  };
  for (const auto& entry : fGroupMembers)
    for (UID member : *entry.fValue) noteUsed(member);
  for (UID uid : fStandaloneMixedInks) noteUsed(uid);

  ListTable fullTints, duplicates;
  TintTable tints;
  for (const auto& entry : fTintConversions)
    ClassifyTintConversion(fullTints, duplicates, tints, db, entry.fKey, entry.fValue->fBaseSwatch,
                           entry.fValue->fTint);

  for (int32 k = 0; k < target->CountNamedSwatches(); ++k) {
    const UID swatch = target->GetNthNamedSwatch(k).GetUID();
    if (db->GetClass(swatch) != kColorBoss || fConvertedMixedInks.Contains(swatch) || deletion.Contains(swatch))
      continue;
    auto baseData = Open<IPersistUIDData>(db, swatch, kBaseUIDDataIID);
    auto overrides = Open<IColorOverrides>(db, swatch, kColorOverridesIID);
    if (!baseData || !overrides) continue;
    const UID base = baseData->GetUID();
    if (base == kInvalidUID || keyvalue::FindFirst(fGroupMembers, base)) continue;
    auto* of = keyvalue::FindSorted(tints, base);
    if (!of) continue;
    const RvReal tint = overrides->GetTint();
    size_t p = 0;
    while (p < of->fValue->tints.size() && !SameTint(of->fValue->tints[p], tint)) ++p;
    if (p == of->fValue->tints.size()) continue;
    const UID first = of->fValue->firstSwatches[static_cast<int32>(p)];
    const bool isUsed = used.Contains(swatch) != kFalse;
    if (auto* entry = keyvalue::FindSorted(duplicates, first)) {
      if (!isUsed) {
        entry->fValue->Append(swatch);
        continue;
      }
      std::unique_ptr<UIDList> list = std::move(entry->fValue);
      keyvalue::EraseSorted(duplicates, first);
      list->Append(first);
      keyvalue::InsertSorted(duplicates, swatch, std::move(list));
      continue;
    }
    if (isUsed) keyvalue::InsertSorted(duplicates, swatch, std::make_unique<UIDList>(db, first));
    else keyvalue::InsertSorted(duplicates, first, std::make_unique<UIDList>(db, swatch));
  }

  // A swatch named under two entries is deleted once, by the first.
  std::unordered_set<uint32> deleted;
  UIDList plain(db);
  Utils<ISwatchUtils> utils;
  ErrorCode code = kSuccess;
  auto deleteEntries = [&](ListTable& table) {
    for (auto& entry : table) {
      if (code != kSuccess) return;
      UIDList replace(db);
      for (UID x : *entry.fValue) {
        if (x == entry.fKey || deletion.Contains(x) || !deleted.insert(x.Get()).second) continue;
        if (usedConverted.count(x.Get())) replace.Append(x);
        else plain.Append(x);
      }
      if (replace.IsEmpty()) continue;
      UIDList handed = replace;
      code = utils ? utils->DeleteSwatchesWithReplacement(&handed, entry.fKey) : kFailure;
    }
  };
  deleteEntries(duplicates);
  deleteEntries(fullTints);
  if (code == kSuccess && !plain.IsEmpty()) code = DeleteWithoutReplacement(target, plain);
  return code;
}

ErrorCode PrivateConvertMixedInkCmd::DeleteConvertedGroups(IDataBase* db, ISwatchList* target) {
  if (fGroupMembers.empty()) return kSuccess;
  UIDList groups(db);
  for (const auto& entry : fGroupMembers) groups.Append(entry.fKey);
  // The flag is put back whatever the deletion answers.
  StateFlagScope flag(db, ::GetUID(target));
  return DeleteWithoutReplacement(target, groups);
}

QUIRE_IMPLEMENTATION(PrivateConvertMixedInkCmd, kPrivateConvertMixedInkCmdImpl);
