// The swatch steps of the style-sync service: the source's colors collected in the order
// that lets each find what it stands on in the target, each brought over, renamed around
// or matched, the ink aliases aligned by name, gradients after the colors, and the
// target's mixed-ink groups left without members deleted.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/BookSync.h"
#include "facade/FacadeSupport.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/TintIndex.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchMatchFlags.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"

namespace facade::booksync {
namespace {

// What ResolveSwatchInTarget answers that the steps act on.
constexpr int32 kNewAnswer = 1;
constexpr int32 kDerivedAnswer = 2;
constexpr int32 kConvertedAnswer = 4;
constexpr int32 kSameNameKind = 3;
constexpr int32 kTintMissingKind = 6;
constexpr int32 kBookNameKind = 7;
// Resolution reports a namesake that differs instead of settling it.
constexpr int32 kReportMode = 3;
// The answer and conflict kind ReplaceSwatch is given for a color-book namesake.
constexpr int32 kReplaceAnswer = 5;

// Bit 0 of the special edit info: the name is locked.
constexpr int32 kNameLockedEditInfo = 0x1;

ClassID RenderingClassOf(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, uid);
  return object ? object->GetRenderingClass() : kInvalidClass;
}

UID BaseOf(IDataBase* db, UID uid) {
  InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(db, uid, kBaseUIDDataIID);
  return base ? base->GetUID() : kInvalidUID;
}

int32 ColorTypeOf(IDataBase* db, UID uid) {
  InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, uid);
  return overrides ? overrides->GetColorType() : kNormalColorType;
}

int32 ColorModelOf(IDataBase* db, UID uid) {
  InterfacePtr<IInkData> inks = At<IInkData>(db, uid);
  return inks ? inks->GetColorModel() : kNoColorModel;
}

int32 ColorSpaceOf(IDataBase* db, UID uid) {
  InterfacePtr<IColorData> color = At<IColorData>(db, uid);
  return color ? color->GetColorSpace() : kNoColorSpace;
}

int32 RootColorModelOf(IDataBase* db, UID uid) {
  Utils<IColorSystemUtils> colors;
  InterfacePtr<IInkData> root(colors ? static_cast<IInkData*>(colors->QueryRootColorInterface(db, uid, kInkDataIID))
                                     : nullptr);
  return root ? root->GetColorModel() : kNoColorModel;
}

int32 RootColorTypeOf(IDataBase* db, UID uid) {
  Utils<IColorSystemUtils> colors;
  InterfacePtr<IColorOverrides> root(
      colors ? static_cast<IColorOverrides*>(colors->QueryRootColorInterface(db, uid, kColorOverridesIID)) : nullptr);
  return root ? root->GetColorType() : kNormalColorType;
}

UID FirstInkOf(IDataBase* db, UID uid) {
  InterfacePtr<IInkData> inks = At<IInkData>(db, uid);
  const UIDList list = inks ? inks->GetInkUIDs() : UIDList(db);
  return list.IsEmpty() ? kInvalidUID : list.First();
}

RvString NameOf(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, uid);
  return object ? RvString(object->GetSwatchName()) : RvString();
}

// A command of the class on the items, its list data given the list when there is one.
InterfacePtr<ICommand> NewCommand(ClassID cls, IRvUnknown* list, const UIDList& items) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return cmd;
  if (list) {
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (target) target->Set(list);
  }
  cmd->SetItemList(items);
  return cmd;
}

ErrorCode Process(const InterfacePtr<ICommand>& cmd) {
  if (!cmd) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  return CmdUtils::ProcessCommand(cmd.get());
}

// The one source swatch into the target list; after a rename the copy converts nothing
// and keeps the copy's locks as they come.
void Copy(ISwatchList* target, const UIDRef& source, int32 mode, bool afterRename, bool convertValues,
          ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  if (!utils) return;
  const UIDList made =
      utils->DuplicateSwatches(UIDList(source), target, kFalse, kFalse, kFalse, mode, RvString(),
                               !afterRename && convertValues ? kTrue : kFalse, afterRename ? kFalse : kTrue, 0);
  errors.Settle();
  // The names the copies are made unique against follow the one copy listed, rather than
  // being read from the whole list again for the next.
  if (auto* names = swatchutils::CopyNames::ListNames::OpenFor(target); names && made.Length() == 1)
    names->Listed(made.First());
  if (auto* tints = swatchutils::OpenTints::For(target))
    for (UID uid : made) tints->Listed(uid);
}

// After a step that changed swatches of the target in place.
void ChangedInPlace(ISwatchList* target) {
  if (auto* tints = swatchutils::OpenTints::For(target)) tints->Invalidate();
}

// Frees T's name for the source swatch unless T may not be renamed (then 0, no change).
ErrorCode RenameSwatchToUniqueName(ISwatchList* list, const UIDRef& swatch) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = swatch.GetDataBase();
  InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, swatch.GetUID());
  if (!utils || !object) return kFailure;
  const RvString name =
      utils->GetUniqueSwatchName(list, RvString(object->GetSwatchName()), RvString(), kTrue, kTrue, nullptr);
  if (!object->GetCanEdit() || (object->GetSpecialEditInfo() & kNameLockedEditInfo)) return kSuccess;
  InterfacePtr<ICommand> cmd = NewCommand(kChangeColorCmdBoss, list, UIDList(swatch));
  InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
  if (!data) return Process(InterfacePtr<ICommand>());
  data->SetVisibility(object->GetVisibility());
  data->SetSwatchName(name);
  return Process(cmd);
}

// The first named swatch aliased to T takes T's color model; as a spot color its ink
// then stands for T's ink.
ErrorCode SyncAliasedSwatchModel(ISwatchList* list, const UIDRef& swatch, int32 model) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = swatch.GetDataBase();
  if (!utils) return kFailure;
  UID aliased = kInvalidUID;
  for (int32 i = 0, n = list->CountNamedSwatches(); i < n && aliased == kInvalidUID; ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    if (utils->GetSwatchAliasUID(db, uid) == swatch.GetUID()) aliased = uid;
  }
  if (aliased == kInvalidUID || ColorModelOf(db, aliased) == model) return kSuccess;
  InterfacePtr<ICommand> cmd = NewCommand(kChangeColorCmdBoss, list, UIDList(db, aliased));
  InterfacePtr<IInkData> data(cmd, kInkDataIID);
  if (!data) return Process(InterfacePtr<ICommand>());
  data->SetColorModel(model);
  const ErrorCode changed = Process(cmd);
  if (changed != kSuccess || model != kSpotColorModel) return changed;
  const UID ownInk = FirstInkOf(db, swatch.GetUID());
  const UID aliasedInk = FirstInkOf(db, aliased);
  InterfacePtr<IRvInkBossData> inkData = At<IRvInkBossData>(db, aliasedInk);
  // A spot color without an ink has no ink to point anywhere.
  if (!inkData) return changed;
  InterfacePtr<ICommand> inkCmd = NewCommand(kChangeInkCmdBoss, nullptr, UIDList(db, aliasedInk));
  InterfacePtr<IRvInkBossData> inkCmdData(inkCmd, kInkBossDataIID);
  if (!inkCmdData) return Process(InterfacePtr<ICommand>());
  inkCmdData->CopyInkData(inkData.get());
  inkCmdData->SetAliasInkUID(ownInk);
  return Process(inkCmd);
}

// A mixed-ink group keeps its members under a new name; the source comes in under the
// freed one.
void RenameGroupAndCopy(ISwatchList* list, const UIDRef& group, const UIDRef& source, ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  if (!utils) return;
  const RvString name =
      utils->GetUniqueSwatchName(list, NameOf(group.GetDataBase(), group.GetUID()), RvString(), kTrue, kTrue, nullptr);
  InterfacePtr<ICommand> cmd = NewCommand(kChangeMixedInkGroupCmdBoss, list, UIDList(group));
  InterfacePtr<IMixedInkGroupOptionCmdData> data(cmd, kMixedInkGroupOptionCmdDataIID);
  if (data) {
    data->SetName(name);
    Process(cmd);
  } else {
    Process(InterfacePtr<ICommand>());
  }
  errors.Settle();
  Copy(list, source, 1, true, false, errors);
}

void RenameAndCopy(ISwatchList* list, const UIDRef& swatch, const UIDRef& source, ErrorKeeper& errors) {
  const ErrorCode renamed = RenameSwatchToUniqueName(list, swatch);
  errors.Settle();
  if (renamed == kSwatchMatchMixedInkGroupError) {
    // A refusal that names a group: the group command renames it, and the source is
    // copied once, under the name that frees.
    RenameGroupAndCopy(list, swatch, source, errors);
    return;
  }
  Copy(list, source, 1, true, false, errors);
  SyncAliasedSwatchModel(list, swatch, ColorModelOf(swatch.GetDataBase(), swatch.GetUID()));
  errors.Settle();
}

void SettleColorConflict(ISwatchList* list, const UIDRef& source, const UIDRef& target, ErrorKeeper& errors) {
  IDataBase* sdb = source.GetDataBase();
  IDataBase* tdb = target.GetDataBase();
  const int32 targetModel = RootColorModelOf(tdb, target.GetUID());
  const int32 sourceModel = RootColorModelOf(sdb, source.GetUID());
  const int32 sourceRootType = RootColorTypeOf(sdb, source.GetUID());
  const int32 sourceType = ColorTypeOf(sdb, source.GetUID());
  const int32 targetType = ColorTypeOf(tdb, target.GetUID());
  if ((targetModel == kSpotColorModel && sourceModel == kMixedInkColorModel) ||
      (targetModel == kProcessColorModel && sourceRootType == kMixedInkGroupColorType) ||
      (targetModel == kMixedInkColorModel && targetType != kMixedInkGroupColorType &&
       sourceType == kMixedInkGroupColorType)) {
    RenameAndCopy(list, target, source, errors);
    return;
  }
  Utils<ISwatchUtils> utils;
  if (!utils) return;
  if (targetModel == kSpotColorModel && sourceModel == kProcessColorModel) {
    // The target's mixed inks let go of its ink before it becomes a process color.
    Utils<IPrivateSwatchCommands> commands;
    const int32 process = kProcessColorModel;
    if (commands) commands->UpdateMixedInksAfterColorChange(list, UIDList(target), &process);
    errors.Settle();
  }
  const ErrorCode matched = utils->ChangeSwatchToMatch(target, source, kMatchKeepTargetState);
  errors.Settle();
  if (matched == kSwatchMatchMixedInkGroupError) {
    RenameGroupAndCopy(list, target, source, errors);
    return;
  }
  SyncAliasedSwatchModel(list, target, ColorModelOf(tdb, target.GetUID()));
  errors.Settle();
}

// The gradient takes a new name when it may, with its stops as they are; the source color
// comes in either way.
void SettleGradientConflict(ISwatchList* list, const UIDRef& source, const UIDRef& target, ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  IDataBase* tdb = target.GetDataBase();
  InterfacePtr<IRenderingObject> object = At<IRenderingObject>(tdb, target.GetUID());
  InterfacePtr<IGradientData> gradient = At<IGradientData>(tdb, target.GetUID());
  if (!utils || !object) return;
  const RvString name =
      utils->GetUniqueSwatchName(list, RvString(object->GetSwatchName()), RvString(), kTrue, kFalse, nullptr);
  InterfacePtr<ICommand> cmd = NewCommand(kChangeGradientCmdBoss, list, UIDList(target));
  if (cmd && gradient && object->GetCanEdit()) {
    InterfacePtr<IRenderingObject> renderData(cmd, kRenderingObjectIID);
    InterfacePtr<IGradientData> gradientData(cmd, kGradientDataIID);
    if (renderData && gradientData) {
      renderData->SetSwatchName(name);
      gradientData->CopyFrom(gradient.get());
      Process(cmd);
    } else {
      Process(InterfacePtr<ICommand>());
    }
    errors.Settle();
  }
  Copy(list, source, 1, true, false, errors);
}

ErrorCode SetInkAliasByName(IInkList* list, const UIDRef& ink, const RvString& name) {
  IDataBase* db = ink.GetDataBase();
  const UID alias = name.IsEmpty() ? kInvalidUID : list->FindInkByName(name).GetUID();
  InterfacePtr<IRvInkBossData> own = At<IRvInkBossData>(db, ink.GetUID());
  InterfacePtr<ICommand> cmd = NewCommand(kChangeInkCmdBoss, list, UIDList(ink));
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  if (!own || !data) return Process(InterfacePtr<ICommand>());
  data->CopyInkData(own.get());
  data->SetAliasInkUID(alias);
  return Process(cmd);
}

RvString InkNameOf(IDataBase* db, UID ink) {
  InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(db, ink);
  return data ? RvString(data->GetInkName()) : RvString();
}

}  // namespace

UIDList CollectSourceSwatches(ISwatchList* source) {
  IDataBase* db = ::GetDataBase(source);
  UIDList out(db);
  if (!db) return out;
  const UID reserved[] = {source->GetBlackSwatchUID(), source->GetPaperSwatchUID(),
                          source->GetRegistrationSwatchUID(), source->GetNoneSwatchUID()};
  std::vector<UID> groups[4];
  for (int32 i = 0, n = source->CountNamedSwatches(); i < n; ++i) {
    const UID uid = source->GetNthNamedSwatch(i).GetUID();
    if (std::find(std::begin(reserved), std::end(reserved), uid) != std::end(reserved)) continue;
    if (RenderingClassOf(db, uid) != kColorBoss) continue;
    if (BaseOf(db, uid) == kInvalidUID) {
      const int32 type = ColorTypeOf(db, uid);
      if (type == kMixedInkGroupColorType)
        groups[1].push_back(uid);
      else if (ColorModelOf(db, uid) == kSpotColorModel)
        groups[0].push_back(uid);
      else
        groups[3].push_back(uid);
    } else if (ColorSpaceOf(db, uid) == kMixedInkColorSpace) {
      groups[2].push_back(uid);
    } else {
      groups[3].push_back(uid);
    }
  }
  std::unordered_set<uint32> held;
  for (const std::vector<UID>& group : groups)
    for (UID uid : group)
      if (held.insert(uid.Get()).second) out.Append(uid);
  return out;
}

void SyncSwatches(ISwatchList* target, const UIDList& collected, ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  IDataBase* sdb = collected.GetDataBase();
  IDataBase* tdb = ::GetDataBase(target);
  if (!utils || !sdb || !tdb) return;
  for (UID uid : collected) {
    // An aliased swatch brings over the swatch it stands for.
    InterfacePtr<IRenderingObject> object = At<IRenderingObject>(sdb, uid);
    if (object && object->GetSwatchAliasUID() != kInvalidUID) uid = object->GetSwatchAliasUID();
    const UIDRef source(sdb, uid);
    const RvString name = NameOf(sdb, uid);
    UIDRef match = UIDRef::gNull;
    int32 kind = 0;
    const int32 answer = utils->ResolveSwatchInTarget(source, target, kFalse, kReportMode, &match, &kind);
    errors.Settle();
    if (kind == kSameNameKind) {
      const UIDRef namesake = target->FindSwatchByName(name);
      const ClassID cls = RenderingClassOf(tdb, namesake.GetUID());
      if (cls == kColorBoss)
        SettleColorConflict(target, source, namesake, errors);
      else if (cls == kGradientSwatchBoss)
        SettleGradientConflict(target, source, namesake, errors);
      ChangedInPlace(target);
    } else if (kind == kBookNameKind) {
      utils->ReplaceSwatch(source, target, match, kReplaceAnswer, kBookNameKind);
      errors.Settle();
      ChangedInPlace(target);
    } else if (answer == kNewAnswer || answer == kDerivedAnswer || answer == kConvertedAnswer) {
      const int32 mode = answer == kDerivedAnswer && kind == kTintMissingKind ? 2 : 1;
      Copy(target, source, mode, false, answer == kConvertedAnswer, errors);
    }
  }
}

void SyncInksByName(IInkList* source, IInkList* target, ErrorKeeper& errors) {
  IDataBase* sdb = ::GetDataBase(source);
  IDataBase* tdb = ::GetDataBase(target);
  if (!sdb || !tdb) return;
  for (int32 i = 0, n = source->CountInks(); i < n; ++i) {
    const UID ink = source->GetNthInk(i).GetUID();
    InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(sdb, ink);
    if (!data || data->IsProcessInk()) continue;
    const UIDRef counterpart = target->FindInkByName(RvString(data->GetInkName()));
    InterfacePtr<IRvInkBossData> theirs = At<IRvInkBossData>(tdb, counterpart.GetUID());
    if (!theirs) continue;
    const UID sourceAlias = data->GetAliasInkUID();
    const UID targetAlias = theirs->GetAliasInkUID();
    ErrorCode code = kSuccess;
    if (sourceAlias == kInvalidUID) {
      if (targetAlias != kInvalidUID) code = SetInkAliasByName(target, counterpart, RvString());
    } else {
      const RvString wanted = InkNameOf(sdb, sourceAlias);
      if (targetAlias == kInvalidUID || !(InkNameOf(tdb, targetAlias) == wanted))
        code = SetInkAliasByName(target, counterpart, wanted);
    }
    errors.Settle();
    if (code != kSuccess) return;
  }
}

void SyncGradients(ISwatchList* source, ISwatchList* target, ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  IDataBase* sdb = ::GetDataBase(source);
  IDataBase* tdb = ::GetDataBase(target);
  if (!utils || !sdb || !tdb) return;
  for (int32 i = 0, n = source->CountNamedSwatches(); i < n; ++i) {
    const UIDRef gradient = source->GetNthNamedSwatch(i);
    if (RenderingClassOf(sdb, gradient.GetUID()) != kGradientSwatchBoss) continue;
    UIDRef match = UIDRef::gNull;
    int32 kind = 0;
    const int32 answer = utils->ResolveSwatchInTarget(gradient, target, kFalse, kReportMode, &match, &kind);
    errors.Settle();
    if (kind == kSameNameKind) {
      const UIDRef namesake = target->FindSwatchByName(NameOf(sdb, gradient.GetUID()));
      const ClassID cls = RenderingClassOf(tdb, namesake.GetUID());
      if (cls == kGradientSwatchBoss) {
        utils->ChangeGradientToMatch(namesake, gradient);
        errors.Settle();
      } else if (cls == kColorBoss) {
        RenameSwatchToUniqueName(target, namesake);
        errors.Settle();
        ChangedInPlace(target);
        Copy(target, gradient, 1, true, false, errors);
      }
    } else if (answer == kNewAnswer) {
      Copy(target, gradient, 1, true, false, errors);
    }
  }
}

void DeleteEmptyMixedInkGroups(ISwatchList* target, ErrorKeeper& errors) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = ::GetDataBase(target);
  if (!utils || !db) return;
  UIDList empty(db);
  for (int32 i = 0, n = target->CountNamedSwatches(); i < n; ++i) {
    const UIDRef group = target->GetNthNamedSwatch(i);
    if (ColorTypeOf(db, group.GetUID()) != kMixedInkGroupColorType) continue;
    UIDList members(db);
    utils->GetMixedInkGroupMembers(target, group, &members);
    if (members.IsEmpty()) empty.Append(group.GetUID());
  }
  if (empty.IsEmpty()) return;
  InterfacePtr<ICommand> cmd = NewCommand(kDeleteSwatchesCmdBoss, target, empty);
  InterfacePtr<IPersistUIDData> replacement(cmd, kBaseUIDDataIID);
  if (replacement) replacement->SetUID(kInvalidUID);
  Process(cmd);
  errors.Settle();
}

}  // namespace facade::booksync
