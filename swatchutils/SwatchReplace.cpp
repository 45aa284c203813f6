// Changing and replacing swatches: the swatch that gives way is redirected to the one that
// stands for it now (tints re-based, spot ink merged, made its alias), each replacement in
// one unnamed command sequence that a failure rolls back whole.
#include "swatchutils/SwatchReplace.h"

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "swatchutils/SwatchLocks.h"
#include "swatchutils/SwatchMatchFlags.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/ICommand.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "scrap/IPersistUIDData.h"

namespace swatchutils {
namespace {

constexpr int32 kAlternateBookColorConflict = 7;
// With this answer the existing swatch takes on the source's look or, when locked, gives way to
// another. An answer that is neither of these two changes nothing, and ReplaceSwatch returns the
// existing swatch.
constexpr int32 kAnswerReplace = 5;
constexpr int32 kAnswerKeep = 0;
// Alias chains longer than this are taken for broken data.
constexpr int32 kAliasChainLimit = 1 << 16;

// The error code is global and stays set, so a step that tests it first does nothing once an
// earlier step has failed. This lets several steps be called in a row without a check between
// them.
bool ErrorPending() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

// Null when the command could not be created, so callers test it before use, and they hold the
// result in an InterfacePtr. With a null owner the command is made without a target.
ICommand* NewCommandFor(ClassID cls, const IRvUnknown* owner) {
  ICommand* cmd = CmdUtils::CreateCommand(cls);
  if (!cmd) return nullptr;
  if (owner)
    if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(owner);
  return cmd;
}

// Null data and an empty ink list both give kInvalidUID, so the result of a failed Open can be
// passed straight in.
UID FirstInk(const IInkData* data) {
  if (!data) return kInvalidUID;
  const UIDList inks = data->GetInkUIDs();
  return inks.IsEmpty() ? kInvalidUID : inks.First();
}

// Whether aliasing swatch to alias would close a loop: the alias stands, directly or
// through its own aliases, for the swatch. Aliases are followed without a guard when
// swatches are drawn, so a loop must never be made.
bool WouldLoop(IDataBase* db, UID swatch, UID alias) {
  // With swatch 10 and alias 12, where 12 is an alias of 11 and 11 of 10, the walk visits 12, 11,
  // 10 and returns true. An alias equal to the swatch is caught on the first pass, and
  // kInvalidUID, which clears an alias, skips the loop and returns false.
  UID at = alias;
  for (int32 step = 0; at != kInvalidUID; ++step) {
    // The step limit ends the walk when the aliases already circle among themselves without
    // touching the swatch. Such a chain is reported as a loop too, so nothing more is attached to
    // it.
    if (at == swatch || step > kAliasChainLimit) return true;
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, at);
    at = object ? object->GetSwatchAliasUID() : kInvalidUID;
  }
  return false;
}

// A change-ink command on one ink: ink data a copy of the source ink with the alias given.
ErrorCode AliasInkCmd(const IRvUnknown* inkList, IDataBase* db, UID ink, const IRvInkBossData* data, UID alias) {
  InterfacePtr<ICommand> cmd(NewCommandFor(kChangeInkCmdBoss, inkList));
  InterfacePtr<IRvInkBossData> cmdData(cmd, kInkBossDataIID);
  // The failure is also recorded globally because MergeSpotInks does not look at the returned
  // code.
  if (!cmd || !cmdData) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  // The copy comes first, so the alias set next is the one that stands, whatever the copied data
  // held.
  cmdData->CopyInkData(data);
  cmdData->SetAliasInkUID(alias);
  cmd->SetItemList(UIDList(db, ink));
  return CmdUtils::ProcessCommand(cmd.get());
}

// A locked copy of the source in the target list's database; kInvalidUID when none was made.
UID AddLockedCopy(ISwatchUtils* self, const UIDRef& source, ISwatchList* targetList) {
  InterfacePtr<IRenderingObject> from = Open<IRenderingObject>(source);
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IRenderingObject> copy(paint && from ? paint->NewRenderingObjectFrom(kColorBoss, from.get()) : nullptr);
  InterfacePtr<IRvUnknown> workspace(targetList, kWorkspaceIID);
  // Only a UID goes back to the caller, so the reason for a failure travels in the global error
  // code, which ReplaceSwatch reads after the call in its replace branch.
  if (!copy || !workspace) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kInvalidUID;
  }
  copy->SetCanDelete(kFalse);
  copy->SetSpecialEditInfo(kLockedColorEditInfo);
  return self->CreateSwatchForOwner(kColorBoss, copy.get(), workspace.get(), kFalse, 0);
}

// E gives way to R: its tints move to R, its spot ink merges into R's, it becomes R's alias.
void Redirect(ISwatchUtils* self, ISwatchList* list, const UIDRef& existing, UID replacement) {
  self->RebaseDependentSwatches(list, existing, replacement);
  self->MergeSpotInks(list, existing, replacement);
  self->SetSwatchAlias(list, existing.GetUID(), replacement);
}

}  // namespace

// Passing kInvalidUID as the alias makes the swatch stand for itself again. An alias that would
// close a loop is refused without setting an error, so the swatch then keeps the alias it had.
void SetSwatchAlias(IRvUnknown* owner, const UID& swatch, const UID& alias) {
  if (ErrorPending()) return;
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  if (!db || swatch == kInvalidUID || WouldLoop(db, swatch, alias)) return;
  InterfacePtr<ICommand> cmd(NewCommandFor(kChangeColorCmdBoss, owner));
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  if (!cmd || !render) return;
  render->SetSwatchAliasUID(alias);
  cmd->SetItemList(UIDList(db, swatch));
  CmdUtils::ProcessCommand(cmd.get());
}

void RebaseDependentSwatches(ISwatchUtils* self, IRvUnknown* owner, const UIDRef& swatch, const UID& newBase) {
  if (ErrorPending() || !self) return;
  // The dependents are collected first and moved by one command that has them all as its items.
  // Without dependents no command is made.
  const UIDList dependents = self->GetDependentSwatches(swatch.GetDataBase(), swatch.GetUID());
  if (dependents.IsEmpty()) return;
  InterfacePtr<ICommand> cmd(NewCommandFor(kChangeColorCmdBoss, owner));
  InterfacePtr<IPersistUIDData> base(cmd, kBaseUIDDataIID);
  if (!cmd || !base) return;
  base->SetUID(newBase);
  cmd->SetItemList(dependents);
  CmdUtils::ProcessCommand(cmd.get());
}

// Two spot swatches have their inks merged. When the color models differ, the old swatch first
// takes the new one's model and then, if that is spot, its ink becomes an alias of the new ink.
// Two swatches of the same model other than spot are left alone. The new swatch is opened in the
// old one's database, so both must live there.
void MergeSpotInks(IRvUnknown* owner, const UIDRef& oldSwatch, const UID& newSwatch) {
  if (ErrorPending()) return;
  IDataBase* db = oldSwatch.GetDataBase();
  InterfacePtr<IInkData> oldData = Open<IInkData>(db, oldSwatch.GetUID());
  InterfacePtr<IInkData> newData = Open<IInkData>(db, newSwatch);
  if (!oldData || !newData) return;

  if (oldData->GetColorModel() == kSpotColorModel && newData->GetColorModel() == kSpotColorModel) {
    const UID oldInk = FirstInk(oldData.get()), newInk = FirstInk(newData.get());
    if (oldInk == kInvalidUID || newInk == kInvalidUID) return;
    InterfacePtr<IInkList> inkList(owner, kInkListIID);
    InterfacePtr<IRvInkBossData> oldInkData = Open<IRvInkBossData>(db, oldInk);
    InterfacePtr<IRvInkBossData> newInkData = Open<IRvInkBossData>(db, newInk);
    if (!inkList || !oldInkData || !newInkData) return;

    InterfacePtr<ICommand> cmd(NewCommandFor(kChangeInkCmdBoss, inkList.get()));
    InterfacePtr<IRvInkBossData> cmdData(cmd, kInkBossDataIID);
    if (!cmd || !cmdData) return;
    // The new ink keeps its own data and takes over only flag 3 and the alias from the old ink,
    // each where it differs. If neither does, the command is never processed.
    cmdData->CopyInkData(newInkData.get());
    bool changed = false;
    if (oldInkData->GetInkFlag3() != newInkData->GetInkFlag3()) {
      cmdData->SetInkFlag3(oldInkData->GetInkFlag3());
      changed = true;
    }
    const UID oldAlias = oldInkData->GetAliasInkUID();
    // An old ink that is already an alias of the new one must not pass that alias on, or the new
    // ink would become an alias of itself.
    if (oldAlias != kInvalidUID && oldAlias != newInk) {
      cmdData->SetAliasInkUID(oldAlias);
      changed = true;
    }
    ErrorCode err = kSuccess;
    if (changed) {
      cmd->SetItemList(UIDList(db, newInk));
      err = CmdUtils::ProcessCommand(cmd.get());
    }
    // Inks that stood for the old ink are pointed at the new one. With old ink 20, new ink 21 and
    // ink 22 aliased to 20, ink 22 ends up aliased to 21. The new ink is skipped so that it is
    // never aliased to itself.
    for (int32 i = 0; err == kSuccess && i < inkList->CountInks(); ++i) {
      const UID ink = inkList->GetNthInk(i).GetUID();
      if (ink == newInk) continue;
      InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(db, ink);
      if (data && data->GetAliasInkUID() == oldInk) AliasInkCmd(inkList.get(), db, ink, data.get(), newInk);
    }
    return;
  }

  if (oldData->GetColorModel() != newData->GetColorModel()) {
    InterfacePtr<IRenderingObject> oldObject = Open<IRenderingObject>(db, oldSwatch.GetUID());
    InterfacePtr<ICommand> cmd(NewCommandFor(kChangeColorCmdBoss, owner));
    InterfacePtr<IInkData> cmdInks(cmd, kInkDataIID);
    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
    if (!oldObject || !cmd || !cmdInks || !render) return;
    cmdInks->SetColorModel(newData->GetColorModel());
    // The command carries these marks along with the model, so they are filled from the old swatch
    // to keep them as they were.
    render->SetCanEdit(oldObject->GetCanEdit());
    render->SetCanDelete(oldObject->GetCanDelete());
    render->SetSpecialEditInfo(oldObject->GetSpecialEditInfo());
    cmd->SetItemList(UIDList(db, oldSwatch.GetUID()));
    CmdUtils::ProcessCommand(cmd.get());
  }
  // Only a spot model leaves an ink to alias. The error test covers the model change above, whose
  // returned code is not looked at.
  if (newData->GetColorModel() != kSpotColorModel || ErrorPending()) return;
  // The old swatch's first ink as the model change left it.
  InterfacePtr<IInkData> nowData = Open<IInkData>(db, oldSwatch.GetUID());
  const UID oldInk = FirstInk(nowData.get()), newInk = FirstInk(newData.get());
  InterfacePtr<IRvInkBossData> oldInkData = Open<IRvInkBossData>(db, oldInk);
  if (oldInk == kInvalidUID || newInk == kInvalidUID || !oldInkData) return;
  // The data copied is the old ink's own, so only its alias changes. No ink list is at hand here,
  // so the command gets no target.
  AliasInkCmd(nullptr, db, oldInk, oldInkData.get(), newInk);
}

// Returns the swatch of the target list that now stands for the source: the existing one, the one
// with the source's name, or a new locked copy.
UID ReplaceSwatch(ISwatchUtils* self, const UIDRef& source, ISwatchList* targetList, const UIDRef& existing,
                  int32 answer, int32 conflictKind) {
  // Only the alternate book color conflict is replaced; anything else changes nothing and
  // stands for no swatch.
  if (conflictKind != kAlternateBookColorConflict || !self || !targetList) return kInvalidUID;
  UID result = existing.GetUID();
  // From here on there is no early return, because each path has to reach EndCommandSequence
  // below.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  const bool locked = self->IsSwatchLocked(existing.GetDataBase(), existing.GetUID()) != kFalse;
  InterfacePtr<IRenderingObject> from = Open<IRenderingObject>(source);
  const RvString sourceName = from ? RvString(from->GetSwatchName()) : RvString();
  // An empty source name is never looked up, so an unnamed source cannot match a swatch by
  // accident.
  auto findByName = [&] { return sourceName.IsEmpty() ? kInvalidUID : targetList->FindSwatchByName(sourceName).GetUID(); };

  if (answer == kAnswerReplace) {
    ErrorCode err = kSuccess;
    if (!locked) {
      // An unlocked swatch is changed in place and keeps its UID, so its tints and aliases need no
      // redirecting.
      err = self->ChangeSwatchToMatch(existing, source, 0);
    } else if (const UID named = findByName(); named != kInvalidUID) {
      err = self->ChangeSwatchToMatch(UIDRef(existing.GetDataBase(), named), source, kMatchKeepTargetState);
      if (err == kSuccess) {
        // The alias is cleared first because the named swatch may stand for the existing one. If
        // existing is 40 and named is 41 with alias 40, making 40 an alias of 41 would be refused
        // as a loop.
        self->SetSwatchAlias(targetList, named, kInvalidUID);
        Redirect(self, targetList, existing, named);
        result = named;
      }
    } else {
      const UID copy = AddLockedCopy(self, source, targetList);
      err = ErrorUtils::RvGetGlobalErrorCode();
      if (copy != kInvalidUID) {
        Redirect(self, targetList, existing, copy);
        result = copy;
      }
    }
    // EndCommandSequence is not handed the code, so a returned error is made global for the
    // sequence to fail on it.
    if (err != kSuccess) ErrorUtils::RvSetGlobalErrorCode(err);
  } else if (answer == kAnswerKeep && locked && findByName() == kInvalidUID) {
    const UID copy = AddLockedCopy(self, source, targetList);
    if (copy != kInvalidUID) {
      // The direction is the reverse of Redirect: the new copy gives way to the existing swatch,
      // which stays as it is. There is no re-basing step, since the copy has only just been made.
      self->MergeSpotInks(targetList, UIDRef(existing.GetDataBase(), copy), existing.GetUID());
      self->SetSwatchAlias(targetList, copy, existing.GetUID());
      result = copy;
    }
  }
  // A rolled-back replacement made nothing: the existing swatch still stands for the source.
  if (CmdUtils::EndCommandSequence(sequence) != kSuccess) result = existing.GetUID();
  return result;
}

ErrorCode ChangeSwatchColorCmd(IRvUnknown* owner, const UID& swatch, const RvString& name, int32 colorSpace,
                               const Q7Vector<RvReal>& values, const int32& colorModel, bool16 lock) {
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  // A null owner gives no database and so no command, which the test below turns into a failure.
  InterfacePtr<ICommand> cmd(db ? NewCommandFor(kChangeColorCmdBoss, owner) : nullptr);
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  InterfacePtr<IColorData> color(cmd, kColorDataIID);
  InterfacePtr<IInkData> inks(cmd, kInkDataIID);
  if (!cmd || !render || !color || !inks) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  render->SetVisibility(kTrue);
  render->SetCanDelete(lock ? kFalse : kTrue);
  render->SetSpecialEditInfo(lock ? kLockedColorEditInfo : 0);
  // An empty name, like a null one, leaves the swatch's name alone. The name is copied because the
  // parameter is const and the translatable mark has to be changed.
  if (!name.IsNull() && !name.IsEmpty()) {
    RvString plain(name);
    plain.SetTranslatable(kFalse);
    render->SetSwatchName(plain);
  }
  if (colorSpace != kNoColorSpace) color->SetColorData(colorSpace, values);
  if (colorModel != -1) inks->SetColorModel(colorModel);
  cmd->SetItemList(UIDList(db, swatch));
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace swatchutils
