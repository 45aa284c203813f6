// The change-color command: its frame, the mode decision, the tint, base and alias
// changes and the step after a full change.
#include "swatchcommands/ChangeColorCmd.h"

#include <cmath>
#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"

namespace {

constexpr ImplementationID kChangeColorCmdImpl{0x1f18};

template <class T>
T* At(IDataBase* db, UID uid, RvIID iid) {
  return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr;
}

UID FirstOf(const UIDList& list) { return list.Length() > 0 ? list[0] : kInvalidUID; }

}  // namespace

SwatchUIDListTable::SwatchUIDListTable(IDataBase* db, int32 itemCount)
    : fScratchList(new PersistUIDList(db)), fCapacity(itemCount) {
  if (itemCount > 0) fLists.reserve(static_cast<size_t>(itemCount));
}

SwatchUIDListTable::~SwatchUIDListTable() { delete fScratchList; }

void SwatchUIDListTable::Append(const UIDList& list) {
  Q7Vector<UID> entry;
  entry.reserve(static_cast<size_t>(list.Length()));
  for (int32 i = 0; i < list.Length(); ++i) entry.push_back(list[i]);
  fLists.push_back(std::move(entry));
  ++fCount;
}

UIDList SwatchUIDListTable::GetList(int32 i) {
  fScratchList->Clear();
  if (i >= 0 && i < fCount)
    for (const UID& uid : fLists[static_cast<size_t>(i)]) fScratchList->Append(uid);
  return UIDList(*fScratchList);
}

ChangeColorCmd::ChangeColorCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindChange, kChangeColorCmdBoss) {
  SetName(RvString("Change Color"));
  // Nothing given yet: no tint and no color space, so the tint change is never chosen
  // unless the caller sets a tint.
  InterfacePtr<IColorOverrides> overrides(this, kColorOverridesIID);
  if (overrides) overrides->SetTint(-1.0);
  InterfacePtr<IColorData> color(this, kColorDataIID);
  if (color) color->SetColorSpace(-1);
}

ChangeColorCmd::~ChangeColorCmd() {
  delete oldInkLists;
  delete newInkLists;
  delete oldComponentLists;
  delete newComponentLists;
}

void ChangeColorCmd::SetUpTarget() {
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  if (target) SetTarget(target->GetDataBase());
}

ChangeColorMode ChangeColorCmd::ChooseMode(const UIDList& items) {
  InterfacePtr<IColorOverrides> overrides(this, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> baseData(this, kBaseUIDDataIID);
  InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
  // A tint that is not a number compares false and counts as none.
  const RvReal tint = overrides ? overrides->GetTint() : -1.0;
  if (tint >= -kColorTolerance) return kChangeColorTint;
  const UID base = baseData ? baseData->GetUID() : kInvalidUID;
  if (base != kInvalidUID && flags && flags->TestFlags(kColorCmdFlagBaseUID)) {
    InterfacePtr<IColorOverrides> baseOverrides(At<IColorOverrides>(items.GetDataBase(), base, kColorOverridesIID));
    if (baseOverrides && baseOverrides->GetColorType() != kMixedInkGroupColorType) return kChangeColorBase;
  }
  if (flags && flags->TestFlags(kColorCmdFlagAliasUID) && flags->GetFlags() == kColorCmdFlagAliasUID)
    return kChangeColorAlias;
  return kChangeColorFull;
}

void ChangeColorCmd::RefileSwatch(ISwatchList* list, const UID& swatch) {
  if (!list || list->IndexOf(swatch) < 0) return;
  const int32 before = list->GetDisplayPosition(swatch);
  list->RemoveSwatch(swatch);
  list->AddSwatch(swatch);
  const int32 after = list->GetDisplayPosition(swatch);
  if (before >= 0 && after >= 0) list->MoveSwatch(after, before);
}

ErrorCode ChangeColorCmd::ApplyTint(const UIDList& items, const RvReal& tint) {
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IPersistUIDData> base(At<IPersistUIDData>(db, items[i], kBaseUIDDataIID));
    if (!base || base->GetUID() == kInvalidUID) continue;
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, items[i], kColorOverridesIID));
    if (overrides) overrides->SetTint(tint);
  }
  return kSuccess;
}

ErrorCode ChangeColorCmd::RestoreTints(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length() && i < static_cast<int32>(oldTints.size()); ++i) {
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, items[i], kColorOverridesIID));
    if (overrides) overrides->SetTint(oldTints[static_cast<size_t>(i)]);
  }
  return kSuccess;
}

ErrorCode ChangeColorCmd::ApplyBase(ISwatchList* list, const UIDList& items, const UID& base) {
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IPersistUIDData> baseData(At<IPersistUIDData>(db, items[i], kBaseUIDDataIID));
    if (baseData) baseData->SetUID(base);
    RefileSwatch(list, items[i]);
  }
  return kSuccess;
}

bool16 ChangeColorCmd::BaseRestsOnItems(IDataBase* db, const UIDList& items, UID base) const {
  // A loop already stored ends the walk too.
  std::unordered_set<uint32> seen;
  while (base != kInvalidUID && seen.insert(base.Get()).second) {
    if (items.Contains(base)) return kTrue;
    InterfacePtr<IPersistUIDData> next(At<IPersistUIDData>(db, base, kBaseUIDDataIID));
    base = next ? next->GetUID() : kInvalidUID;
  }
  return kFalse;
}

ErrorCode ChangeColorCmd::RestoreBases(ISwatchList* list, const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length() && i < static_cast<int32>(oldBaseUIDs.size()); ++i) {
    InterfacePtr<IPersistUIDData> baseData(At<IPersistUIDData>(db, items[i], kBaseUIDDataIID));
    if (baseData) baseData->SetUID(oldBaseUIDs[static_cast<size_t>(i)]);
    RefileSwatch(list, items[i]);
  }
  return kSuccess;
}

ErrorCode ChangeColorCmd::ApplyAlias(ISwatchList* list, const UIDList& items, UID alias) {
  const ErrorCode result = AliasSpotInks(items.GetDataBase(), items, alias);
  if (result == kSuccess) SetSwatchAliases(list, items, alias);
  return result;
}

ErrorCode ChangeColorCmd::AliasSpotInks(IDataBase* db, const UIDList& items, UID alias) {
  UID aliasInk = kInvalidUID;
  if (alias != kInvalidUID) {
    InterfacePtr<IInkData> aliasInks(At<IInkData>(db, alias, kInkDataIID));
    if (aliasInks && aliasInks->GetColorModel() == kSpotColorModel) aliasInk = FirstOf(aliasInks->GetInkUIDs());
  }
  InterfacePtr<IDocument> document(db ? At<IDocument>(db, db->GetRootUID(), kDocumentIID) : nullptr);
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef workspace = target ? target->GetRef() : UIDRef::gNull;
  InterfacePtr<IInkList> inkList(At<IInkList>(workspace.GetDataBase(), workspace.GetUID(), kInkListIID));
  ErrorCode result = kSuccess;
  for (int32 i = 0; i < items.Length() && result == kSuccess; ++i) {
    InterfacePtr<IInkData> inks(At<IInkData>(db, items[i], kInkDataIID));
    if (!inks || inks->GetColorModel() != kSpotColorModel) continue;
    const UID ink = FirstOf(inks->GetInkUIDs());
    InterfacePtr<IRvInkBossData> inkData(At<IRvInkBossData>(db, ink, kInkBossDataIID));
    // A spot swatch without an ink keeps what it has.
    if (!inkData) continue;
    ChangeSpotInk(db, document.get(), inkList.get(), ink, inkData->GetInkName(), kRGBColorSpace,
                  inkData->GetDisplayRGB(), kFalse, aliasInk);
    result = ErrorUtils::RvGetGlobalErrorCode();
  }
  return result;
}

ErrorCode ChangeColorCmd::SetSwatchAliases(ISwatchList* list, const UIDList& items, UID alias) {
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IRenderingObject> render(At<IRenderingObject>(db, items[i], kRenderingObjectIID));
    if (!render) continue;
    // An alias of another swatch is hidden; one without alias is shown.
    render->SetVisibility(alias == kInvalidUID ? kTrue : kFalse);
    render->SetSwatchAliasUID(alias);
    RefileSwatch(list, items[i]);
  }
  return kSuccess;
}

ErrorCode ChangeColorCmd::RestoreAliases(ISwatchList* list, const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  const int32 n = std::min<int32>(items.Length(), static_cast<int32>(oldAliasUIDs.size()));
  for (int32 i = 0; i < n; ++i) {
    InterfacePtr<IRenderingObject> render(At<IRenderingObject>(db, items[i], kRenderingObjectIID));
    if (!render) continue;
    render->SetSwatchAliasUID(oldAliasUIDs[static_cast<size_t>(i)]);
    render->SetVisibility(oldVisibilities[static_cast<size_t>(i)]);
    RefileSwatch(list, items[i]);
  }
  return kSuccess;
}

void ChangeColorCmd::ChangeSpotInk(IDataBase* db, IDocument* document, IInkList* inkList, const UID& ink,
                                   RvString name, int32 colorSpace, Q7Vector<RvReal> values, bool16 keepAlias,
                                   const UID& aliasInk) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  InterfacePtr<IRvInkBossData> current(At<IRvInkBossData>(db, ink, kInkBossDataIID));
  if (!cmd || !target || !data || !current) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return;
  }
  target->Set(inkList);
  Q7Vector<RvReal> display = values;
  if (colorSpace != kRGBColorSpace) {
    Utils<IColorSystemUtils> colors;
    display = colors ? colors->ConvertColor(document, values, colorSpace, kRGBColorSpace, nullptr, nullptr)
                     : Q7Vector<RvReal>(3, 0.0);
  }
  data->CopyInkData(current.get());
  data->SetInkName(name);
  data->SetDisplayRGB(display);
  Utils<IPrivateSwatchUtils> privateUtils;
  if (privateUtils) data->SetNeutralDensity(privateUtils->GetNeutralDensity(document, inkList, colorSpace, values));
  data->SetAliasInkUID(keepAlias ? current->GetAliasInkUID() : aliasInk);
  cmd->SetItemList(UIDList(db, ink));
  CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode ChangeColorCmd::DeleteFreedInks() {
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef workspace = target ? target->GetRef() : UIDRef::gNull;
  InterfacePtr<IInkList> inkList(At<IInkList>(workspace.GetDataBase(), workspace.GetUID(), kInkListIID));
  if (inksToDelete.Length() == 0 || !inkList) return kSuccess;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteInkCmdBoss));
  InterfacePtr<ITargetUIDData> inkTarget(cmd, kTargetUIDDataIID);
  if (!cmd || !inkTarget) return kFailure;
  inkTarget->Set(inkList.get());
  cmd->SetItemList(inksToDelete);
  return CmdUtils::ProcessCommand(cmd.get());
}

bool16 ChangeColorCmd::ItemsBelongToTarget(IDataBase* db, const UIDList& items) const {
  if (items.Length() == 0) return kTrue;
  if (items.GetDataBase() != db) return kFalse;
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IColorData> color(At<IColorData>(db, items[i], kColorDataIID));
    if (!db->IsValidUID(items[i]) || !color) return kFalse;
  }
  return kTrue;
}

void ChangeColorCmd::BeginFullChange(IDataBase* db, int32 itemCount) {
  const auto room = static_cast<size_t>(std::max<int32>(itemCount, 0));
  oldColorSpaces.reserve(room);
  oldColorValues.reserve(room);
  oldVisibilities.reserve(room);
  oldCanEdits.reserve(room);
  oldSpecialEditInfos.reserve(room);
  oldCanDeletes.reserve(room);
  oldSwatchNames.reserve(room);
  oldCreatorIDs.reserve(room);
  oldColorModels.reserve(room);
  oldBaseUIDs.reserve(room);
  oldAltColorSpaces.reserve(room);
  oldAltColorValues.reserve(room);
  oldInkLists = new SwatchUIDListTable(db, itemCount);
  oldComponentLists = new SwatchUIDListTable(db, itemCount);
  newInkLists = new SwatchUIDListTable(db, itemCount);
  newComponentLists = new SwatchUIDListTable(db, itemCount);
  newListIndices.reserve(room);
  newSwatchNames.reserve(room);
  nameChanges.reserve(room);
  takesNewValues.reserve(room);
  newColorSpaces.reserve(room);
  newColorValues.reserve(room);
  colorSpaceStale.reserve(room);
  mixedInkModelChanges.reserve(room);
  newAltColorSpaces.reserve(room);
  newAltColorValues.reserve(room);
}

void ChangeColorCmd::Do() {
  const UIDList items = GetItemListReference();
  const int32 n = items.Length();
  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef workspace = target ? target->GetRef() : UIDRef::gNull;
  IDataBase* db = workspace.GetDataBase();
  InterfacePtr<ISwatchList> list(At<ISwatchList>(db, workspace.GetUID(), kSwatchListIID));
  // Without a swatch list, or with items that are not color swatches of its database,
  // there is nothing this command may change.
  if (!list || !ItemsBelongToTarget(db, items)) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<IRenderingObject> render(this, kRenderingObjectIID);
  InterfacePtr<IColorOverrides> overrides(this, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> baseData(this, kBaseUIDDataIID);

  mode = ChooseMode(items);
  switch (mode) {
    case kChangeColorTint: {
      oldTints.reserve(static_cast<size_t>(n));
      for (int32 i = 0; i < n; ++i) {
        InterfacePtr<IColorOverrides> item(At<IColorOverrides>(db, items[i], kColorOverridesIID));
        oldTints.push_back(item ? item->GetTint() : -1.0);
      }
      ApplyTint(items, overrides->GetTint());
      break;
    }
    case kChangeColorBase: {
      oldBaseUIDs.reserve(static_cast<size_t>(n));
      for (int32 i = 0; i < n; ++i) {
        InterfacePtr<IPersistUIDData> item(At<IPersistUIDData>(db, items[i], kBaseUIDDataIID));
        oldBaseUIDs.push_back(item ? item->GetUID() : kInvalidUID);
      }
      // An item made a tint of itself, or of a swatch resting on it, would close a loop of
      // bases: refused before anything changes.
      if (BaseRestsOnItems(db, items, baseData->GetUID())) {
        ErrorUtils::RvSetGlobalErrorCode(kColorChangeNotAllowedError);
        return;
      }
      ApplyBase(list.get(), items, baseData->GetUID());
      break;
    }
    case kChangeColorAlias: {
      oldAliasUIDs.reserve(static_cast<size_t>(n));
      oldVisibilities.reserve(static_cast<size_t>(n));
      for (int32 i = 0; i < n; ++i) {
        InterfacePtr<IRenderingObject> item(At<IRenderingObject>(db, items[i], kRenderingObjectIID));
        oldAliasUIDs.push_back(item ? item->GetSwatchAliasUID() : kInvalidUID);
        oldVisibilities.push_back(item ? item->GetVisibility() : kTrue);
      }
      ApplyAlias(list.get(), items, render ? render->GetSwatchAliasUID() : kInvalidUID);
      break;
    }
    default: {
      BeginFullChange(db, n);
      ErrorCode stage = PrepareFullChange(db, items);
      if (stage == kSuccess) stage = ValidateFullChange(items);
      if (stage == kSuccess) stage = UpdateInksForFullChange(db, items);
      if (stage == kSuccess) stage = ApplyChange(list.get(), items);
      if (stage != kSuccess) {
        // A stage's own message stays with its code.
        if (ErrorUtils::RvGetGlobalErrorCode() != stage) ErrorUtils::RvSetGlobalErrorCode(stage);
        return;
      }
      break;
    }
  }

  SwatchCommand::Do();
  const ErrorCode err = ErrorUtils::RvGetGlobalErrorCode();
  if (err != kSuccess) {
    switch (mode) {
      case kChangeColorTint: RestoreTints(items); break;
      case kChangeColorBase: RestoreBases(list.get(), items); break;
      case kChangeColorAlias: RestoreAliases(list.get(), items); break;
      default: RollBackFullChange(list.get(), items); break;
    }
    // The failing step's message and error information stay as it left them.
    return;
  }
  const ErrorCode result = mode == kChangeColorFull ? DeleteFreedInks() : kSuccess;
  if (ErrorUtils::RvGetGlobalErrorCode() != result) ErrorUtils::RvSetGlobalErrorCode(result);
}

void ChangeColorCmd::DoNotify() { SwatchCommand::DoNotify(); }

RvString* ChangeColorCmd::CreateName() { return new RvString("Change Color"); }

QUIRE_IMPLEMENTATION(ChangeColorCmd, kChangeColorCmdImpl);
