// The change-mixed-ink-group command: its frame, the change and conversion paths, the
// commit of the group, the display positions after a rename, the deletion of a dissolved
// group and the document inks that enter and leave.
#include "swatchcommands/ChangeMixedInkGroupCmd.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/SwatchRenames.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ZebContainerInterface.h"

namespace {

// Gives an empty pointer for a null database or kInvalidUID, so callers can open and test in one
// condition.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

}  // namespace

ChangeMixedInkGroupCmd::ChangeMixedInkGroupCmd(IRvUnknown* boss)
    : SwatchCommand(boss, kSwatchCmdKindChange, kChangeMixedInkGroupCmdBoss) {}

// The members release what they hold; the transform loses the command's reference.
ChangeMixedInkGroupCmd::~ChangeMixedInkGroupCmd() = default;

RvString* ChangeMixedInkGroupCmd::CreateName() { return new RvString("kMixedInkOptions"); }

void ChangeMixedInkGroupCmd::SetUpTarget() {
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  if (target) SetTarget(target->GetDataBase());
}

// Checks the item and the target list, runs the change, and turns any failure into the global
// error code. The base class's Do is reached only after success, so a refused or failed change
// never gets that far.
void ChangeMixedInkGroupCmd::Do() {
  const UIDList items = GetItemListReference();
  IDataBase* db = items.GetDataBase();
  // Exactly one valid item is accepted. The empty pointer used for every other case fails the same
  // test as a swatch that is not a mixed-ink group.
  auto overrides = items.Length() == 1 && db && db->IsValidUID(items.First())
                       ? Open<IColorOverrides>(db, items.First(), kColorOverridesIID)
                       : InterfacePtr<IColorOverrides>();
  if (!overrides || overrides->GetColorType() != kMixedInkGroupColorType) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef ref = target ? target->GetRef() : UIDRef::gNull;
  auto list = Open<ISwatchList>(ref.GetDataBase(), ref.GetUID(), kSwatchListIID);
  InterfacePtr<IMixedInkGroupOptionCmdData> options(this, kMixedInkGroupOptionCmdDataIID);
  // The group must be one of the target list's swatches: every step works in that list.
  if (!list || !options || ref.GetDataBase() != db) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return;
  }
  ErrorCode result = kFailure;
  try {
    result = RunChange(list.get(), items.GetRef(0), options.get());
  } catch (const CZebError&) {
    // A graphics-library failure leaves the group as the host's rollback restores it.
    result = kFailure;
  }
  // The options are held by a local pointer of this method, so the member that refers to them is
  // cleared before that pointer goes, after a caught graphics error as well as after a normal
  // return.
  fOptions = nullptr;
  if (result != kSuccess) {
    ErrorUtils::RvSetGlobalErrorCode(result);
    return;
  }
  SwatchCommand::Do();
}

// Keeps the old name before anything is written and then picks the path: flag 0 changes the group,
// any other value converts its members to process colors. An empty name in the options means that
// no rename is wanted.
ErrorCode ChangeMixedInkGroupCmd::RunChange(ISwatchList* list, const UIDRef& item,
                                             IMixedInkGroupOptionCmdData* options) {
  fOptions = options;
  auto render = Open<IRenderingObject>(item.GetDataBase(), item.GetUID(), kRenderingObjectIID);
  if (!render) return kFailure;
  oldGroupName = render->GetSwatchName();
  newGroupName = options->GetName();
  renameRequested = newGroupName.IsEmpty() ? kFalse : kTrue;
  return options->GetFlag() == 0 ? ApplyGroupChange(list, item) : ConvertGroupToProcess(list, item);
}

// The order matters. The group is written first, then its members are regenerated, and only then
// is a dissolved group deleted or the ink list adjusted. A failed preparation returns before any
// of these steps.
ErrorCode ChangeMixedInkGroupCmd::ApplyGroupChange(ISwatchList* list, const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  UIDList inksToAdd(db), inksToRemove(db);
  if (const ErrorCode code = PrepareMixedInkGroupInkChange(list, item, &inksToAdd, &inksToRemove); code != kSuccess)
    return code;
  group = item;
  // A group about to dissolve is not rewritten, but its members are still regenerated below while
  // it exists.
  if (!groupDissolves) {
    CommitGroupChange();
    if (renameRequested) KeepGroupDisplayPosition(list);
  }
  children = UIDList(db);
  Utils<ISwatchUtils> utils;
  // Members are found through the group, so they must be collected before DeleteGroupSwatch runs.
  // Without the utility the list stays empty and regeneration is skipped.
  if (utils) utils->GetMixedInkGroupMembers(list, group, &children);
  if (!children.IsEmpty()) {
    RegenerateMixedInkChildren(list, children, kRegenerateForChange);
    if (renameRequested) KeepChildDisplayPositions(list, children);
  }
  // Dissolving ends here, so inksToAdd and inksToRemove are applied only for a group that lives
  // on.
  if (groupDissolves) return DeleteGroupSwatch(list);
  if (inksToAdd.IsEmpty() && inksToRemove.IsEmpty()) return kSuccess;
  return ApplyInkListChanges(list, inksToAdd, inksToRemove);
}

// The group's inks are copied and its members collected while the group can still be read; the
// members are then converted, and the group is deleted last.
ErrorCode ChangeMixedInkGroupCmd::ConvertGroupToProcess(ISwatchList* list, const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  group = item;
  auto inkData = Open<IInkData>(db, item.GetUID(), kInkDataIID);
  if (!inkData) return kFailure;
  oldInks = PersistUIDList(inkData->GetInkUIDs());
  oldInks.SetDataBase(db);
  children = UIDList(db);
  Utils<ISwatchUtils> utils;
  if (utils) utils->GetMixedInkGroupMembers(list, group, &children);
  RegenerateMixedInkChildren(list, children, kRegenerateForConversion);
  return DeleteGroupSwatch(list);
}

void ChangeMixedInkGroupCmd::CommitGroupChange() {
  IDataBase* db = group.GetDataBase();
  const UID uid = group.GetUID();
  if (auto inkData = Open<IInkData>(db, uid, kInkDataIID)) inkData->SetInkUIDs(newInks);
  if (auto color = Open<IColorData>(db, uid, kColorDataIID)) color->SetColorData(kMixedInkColorSpace, newGroupValues);
  // An empty component list is passed as null. Otherwise a new copy is handed over, which this
  // method neither keeps nor deletes.
  if (auto components = Open<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID))
    components->SetComponentSwatches(newComponentSwatches.IsEmpty() ? nullptr : new PersistUIDList(newComponentSwatches));
  if (renameRequested)
    if (auto render = Open<IRenderingObject>(db, uid, kRenderingObjectIID)) render->SetSwatchName(newGroupName);
  if (colorSpaceCachesStale)
    if (auto cache = Open<IPrivateColorSpaceCache>(db, uid, kPrivateColorSpaceCacheIID)) cache->Invalidate();
}

// Runs after CommitGroupChange, so the swatch already bears its new name when it is taken out and
// added again to file it under that name. Adding may change its place on display: if it stood at 4
// and comes back at 9, it is moved from 9 to 4. A group that is not in the list is left alone.
void ChangeMixedInkGroupCmd::KeepGroupDisplayPosition(ISwatchList* list) {
  const UID uid = group.GetUID();
  if (list->IndexOf(uid) < 0) return;
  const int32 before = list->GetDisplayPosition(uid);
  list->RemoveSwatch(uid);
  list->AddSwatch(uid);
  const int32 after = list->GetDisplayPosition(uid);
  if (before >= 0 && after >= 0 && before != after) list->MoveSwatch(after, before);
}

void ChangeMixedInkGroupCmd::KeepChildDisplayPositions(ISwatchList* list, const UIDList& kids) {
  // Taking each child out and back walks the list's orders once a child: when the list
  // says it ends the same, the renamed children are re-filed together.
  const size_t count = static_cast<size_t>(kids.Length());
  // The quick way needs both name lists to run parallel to the children. One child, or lists of
  // another length, takes the slower way below.
  if (count > 1 && childNames.size() == count && formerChildNames.size() == count) {
    std::vector<std::pair<UID, RvString>> renames;
    renames.reserve(count);
    for (size_t i = 0; i < count; ++i) renames.emplace_back(kids[static_cast<int32>(i)], childNames[i]);
    if (swatchrenames::CanRefileAtOnce(list, renames, formerChildNames)) {
      std::vector<swatchrenames::Renamed> renamed;
      renamed.reserve(count);
      // The entries point at names inside renames, so that vector must stay alive and unchanged
      // until RefileAtOnce returns.
      for (const auto& [uid, name] : renames) renamed.push_back({uid, &name});
      swatchrenames::RefileAtOnce(list, renamed);
      return;
    }
  }
  std::vector<std::pair<int32, UID>> places;
  places.reserve(static_cast<size_t>(kids.Length()));
  // All places are read before any child is removed, since each removal could shift the others.
  for (const UID& kid : kids) places.emplace_back(list->GetDisplayPosition(kid), kid);
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  list->RemoveSwatches(kids);
  for (const UID& kid : kids) list->AddSwatch(kid);
  // Places are restored from the lowest up, and each current place is read afresh because earlier
  // moves shift it. Take A K1 K2 B, which becomes A B K1 K2 if adding appends. Moving K1 from 2 to
  // 1 and then K2 from 3 to 2 restores it; starting with K2 would end in A K1 B K2.
  for (const auto& [before, kid] : places) {
    const int32 after = list->GetDisplayPosition(kid);
    if (before >= 0 && after >= 0 && before != after) list->MoveSwatch(after, before);
  }
}

// Deletes the group only if the command's boolean asks for it; otherwise the group stays and the
// result is success. Setting groupDeleted also decides what ConstructListNotificationCookie
// reports.
ErrorCode ChangeMixedInkGroupCmd::DeleteGroupSwatch(ISwatchList* list) {
  InterfacePtr<IBooleanCmdData> deleteGroup(this, kBooleanCmdDataIID);
  if (!deleteGroup || !deleteGroup->Get()) return kSuccess;
  groupDeleted = kTrue;
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef ref = target ? target->GetRef() : UIDRef::gNull;
  auto flag = Open<IWorkspaceFlag>(ref.GetDataBase(), ref.GetUID(), kWorkspaceFlagIID);
  const bool16 before = flag ? flag->GetFlag() : kFalse;
  // The workspace flag is raised just for the nested delete, and its former value is put back
  // whether that command succeeds or fails.
  if (flag) flag->SetFlag(kTrue);
  ErrorCode result = kFailure;
  if (InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss)); cmd) {
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list);
    // The delete command is given no replacement swatch: the members were already regenerated by
    // the caller.
    if (InterfacePtr<IPersistUIDData> replacement(cmd, kBaseUIDDataIID); replacement) replacement->SetUID(kInvalidUID);
    cmd->SetItemList(UIDList(group));
    result = CmdUtils::ProcessCommand(cmd.get());
  }
  if (flag) flag->SetFlag(before);
  return result;
}

// Additions go first, one command per ink, and removals follow in a single command. Process inks
// are skipped in both directions. The first command to fail ends the work and its code goes back
// to Do.
ErrorCode ChangeMixedInkGroupCmd::ApplyInkListChanges(ISwatchList* list, const UIDList& inksToAdd,
                                                       const UIDList& inksToRemove) {
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  if (!inkList) return kFailure;
  IDataBase* db = inksToAdd.GetDataBase();
  for (const UID& ink : inksToAdd) {
    auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
    if (!data || data->IsProcessInk()) continue;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(inkList.get());
    // The ink's data is copied into the add command, which receives no item list naming the ink.
    InterfacePtr<IRvInkBossData>(cmd, kInkBossDataIID)->CopyInkData(data.get());
    if (const ErrorCode code = CmdUtils::ProcessCommand(cmd.get()); code != kSuccess) return code;
  }
  UIDList removals(inksToRemove);
  // Walking backwards keeps the indexes still to be visited valid: removing entry 2 of 4 moves
  // only entry 3, which was already seen. An ink whose data cannot be opened is dropped as well.
  for (int32 i = removals.Length() - 1; i >= 0; --i) {
    auto data = Open<IRvInkBossData>(removals.GetDataBase(), removals[i], kInkBossDataIID);
    if (!data || data->IsProcessInk()) removals.Remove(i);
  }
  // If only process inks were listed nothing is left to delete, and no command is issued for an
  // empty list.
  if (removals.IsEmpty()) return kSuccess;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteInkCmdBoss));
  if (!cmd) return kFailure;
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(inkList.get());
  cmd->SetItemList(removals);
  return CmdUtils::ProcessCommand(cmd.get());
}

// Depends on groupDeleted, which is set while Do runs, so the cookie describes the change only
// after that. It is allocated here and passed to the caller; an empty item list is reported as
// kInvalidUID.
ListLazyNotificationData<UID>* ChangeMixedInkGroupCmd::ConstructListNotificationCookie() {
  auto* cookie = new ListLazyNotificationData<UID>();
  const UIDList& items = GetItemListReference();
  const UID first = items.IsEmpty() ? kInvalidUID : items.First();
  if (groupDeleted) cookie->ItemDeleted(first);
  else cookie->ItemChanged(first);
  return cookie;
}

QUIRE_IMPLEMENTATION(ChangeMixedInkGroupCmd, kChangeMixedInkGroupCmdImpl);
