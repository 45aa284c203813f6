// Changing tints and mixed inks: one change-color command for all the swatches of a call,
// in the sequence "Swatch Options".
#include <cmath>
#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeChangeColor.h"
#include "facade/FacadeNames.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "facade/FacadeSetters.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"

namespace facade {

namespace {

// The base color of a new or changed tint is not usable, or the tint exists already
// (the host's code).
constexpr ErrorCode kTintNotAllowedError = 0x770d;
constexpr ErrorCode kValueOutOfRangeError = 0x7711;
constexpr double kTintBelow = 99.99999999;

constexpr ScriptID kTintKey = MakeScriptID("tntv");
constexpr ScriptID kBaseKey = MakeScriptID("clbs");
constexpr ScriptID kTintProperty{0x163b2};
constexpr ScriptID kBaseProperty{0x163b4};
constexpr ScriptID kSeveralProperties{0x77ad};

// -1 stands for no tint, also when a caller passes it.
bool TintGiven(const RvReal* tint) { return tint && std::fabs(1.0 + *tint) >= kColorTolerance; }

void RecordChangeTint(FacadeAutomationContext& context, const RvString& eventName, const UIDList& tints,
                      const RvReal* tint, const UID* base) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  const bool tintGiven = TintGiven(tint);
  ScriptData value;
  if (tintGiven) {
    value.SetRvReal(*tint);
    request->AppendParameter(kTintKey, value);
    request->AddPropertyElementID(kTintProperty);
  }
  if (base) {
    InterfacePtr<IScript> object(At<IScript>(tints.GetDataBase(), *base, kScriptIID));
    value.SetObject(object.get());
    request->AppendParameter(kBaseKey, value);
    request->AddPropertyElementID(kBaseProperty);
  }
  if (!tintGiven && !base) return;
  if (tintGiven && base) request->AddPropertyElementID(kSeveralProperties);
  RvString workspace;
  std::unique_ptr<AutomationSpecifierLists> lists(RecordSwatchEvent(tints, &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
  context.SetEventName(eventName);
}

// A base a tint may rest on: a plain color shown in the list, not Paper.
bool UsableBase(ISwatchUtils* utils, ISwatchList* list, IDataBase* db, UID base) {
  if (!list || base == list->GetPaperSwatchUID() || list->GetDisplayPosition(base) < 0) return false;
  return utils->GetSwatchKind(UIDRef(db, base)) == kColorSwatchKind;
}

// Processes the filled command in "Swatch Options"; the event is recorded only when it
// succeeded.
ErrorCode ProcessInSequence(ICommand* cmd, FacadeAutomationContext& context, bool record) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options"));
  const ErrorCode err = CmdUtils::ProcessCommand(cmd);
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  if (record) context.RecordUserEvent();
  return kSuccess;
}

// A change-color command on the swatches, aimed at their list.
InterfacePtr<ICommand> ChangeColorCommand(const UIDList& swatches, ISwatchList* list) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetObjectRefIID);
  if (!cmd || !target) return InterfacePtr<ICommand>();
  cmd->SetItemList(swatches);
  target->Set(list);
  return cmd;
}

}  // namespace

ErrorCode ChangeTint(const UIDList& tints, const RvReal* tint, const UID* base) {
  // Recorded before the checks: a refused change then ends without its event.
  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record) RecordChangeTint(context, RvString("Change Tint"), tints, tint, base);
  IDataBase* db = tints.GetDataBase();
  Utils<ISwatchUtils> utils;
  if (!utils) return kFailure;
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  if (!list) return kFailure;

  const UID newBase = base ? *base : kInvalidUID;
  ErrorCode err = kSuccess;
  if (newBase != kInvalidUID && !UsableBase(utils.get(), list.get(), db, newBase)) err = kTintNotAllowedError;
  const bool tintGiven = TintGiven(tint);
  if (tintGiven) {
    if (!(*tint >= -kColorTolerance && *tint < kTintBelow)) return kValueOutOfRangeError;
    if (newBase != kInvalidUID && utils->FindTintSwatch(newBase, *tint, list.get(), nullptr))
      err = kTintNotAllowedError;
  }
  if (err != kSuccess) return err;

  for (UID swatch : tints) {
    if (utils->GetSwatchKind(UIDRef(db, swatch)) != kTintSwatchKind) return kSwatchOperationNotAllowedError;
    UID b = newBase;
    if (b == kInvalidUID) {
      InterfacePtr<IPersistUIDData> link(At<IPersistUIDData>(db, swatch, kBaseUIDDataIID));
      if (link) b = link->GetUID();
    }
    RvReal t = tintGiven ? *tint : -1.0;
    if (!tintGiven) {
      InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, swatch));
      if (overrides) t = overrides->GetTint();
    }
    UIDRef found;
    if (utils->FindTintSwatch(b, t, list.get(), &found) && found.GetUID() != swatch) return kTintNotAllowedError;
  }

  InterfacePtr<ICommand> cmd(ChangeColorCommand(tints, list.get()));
  if (!cmd) return kFailure;
  if (newBase != kInvalidUID) InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(newBase);
  if (tintGiven) InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(*tint);
  return ProcessInSequence(cmd.get(), context, record);
}

ErrorCode ChangeMixedInk(const UIDList& swatches, const RvString* name, const UID* group, const int32* colorModel,
                         const UIDList* inks, const int32* colorSpace, const Q7Vector<RvReal>* inkTints,
                         const int32* option, const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                         const int32* processOption) {
  if (swatches.IsEmpty()) return kNoGradientsError;
  IDataBase* db = swatches.GetDataBase();
  const bool single = swatches.Length() == 1;
  InterfacePtr<IRenderingObject> own(single ? At<IRenderingObject>(db, swatches.First()) : InterfacePtr<IRenderingObject>());
  RvString unique;
  if (single && name) {
    const ErrorCode err = ValidateSwatchName(own.get(), *name, &unique);
    if (err != kSuccess) return err;
  }

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record)
    RecordChangeColor(context, RvString("Change MixedInk"), swatches, name, group, colorModel, inks,
                                 colorSpace, inkTints, option, visible, canDelete, canEdit, nullptr);

  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  InterfacePtr<ICommand> cmd(list ? ChangeColorCommand(swatches, list.get()) : InterfacePtr<ICommand>());
  InterfacePtr<IRenderingObject> cmdRender(cmd, kRenderingObjectIID);
  InterfacePtr<IColorData> cmdColor(cmd, kColorDataIID);
  InterfacePtr<IInkData> cmdInks(cmd, kInkDataIID);
  InterfacePtr<IColorOverrides> cmdOverrides(cmd, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> cmdBase(cmd, kBaseUIDDataIID);
  InterfacePtr<IValueNameCmdData> cmdOption(cmd, kCmdIntOptionIID);
  if (!cmdRender || !cmdColor || !cmdInks || !cmdOverrides || !cmdBase || !cmdOption) return kFailure;
  cmdOverrides->SetTint(-1.0);

  if (name && !name->IsEmpty()) cmdRender->SetSwatchName(unique.IsEmpty() ? *name : unique);
  if (visible) cmdRender->SetVisibility(*visible);
  if (canDelete) cmdRender->SetCanDelete(*canDelete);
  if (canEdit) cmdRender->SetCanEdit(*canEdit);
  if (option) cmdOption->SetIntOption(*option);

  // What the swatch is now; several swatches have no one state.
  int32 space = 0;
  int32 model = -1;
  Q7Vector<RvReal> values;
  InterfacePtr<IInkData> ownInks(single ? At<IInkData>(db, swatches.First()) : InterfacePtr<IInkData>());
  if (single) {
    InterfacePtr<IColorData> color(At<IColorData>(db, swatches.First()));
    if (color) {
      space = color->GetColorSpace();
      values = color->GetComponents();
    }
    if (ownInks) model = ownInks->GetColorModel();
  }

  // changed: the swatches stop being mixed inks; ungroup: they leave their group.
  bool changed = false;
  bool ungroup = false;
  if (colorSpace && *colorSpace != kMixedInkColorSpace) {
    values = inkTints ? *inkTints : Q7Vector<RvReal>();
    space = *colorSpace;
    cmdColor->SetColorData(space, values);
    changed = ungroup = true;
    if (!colorModel) cmdInks->SetColorModel(kProcessColorModel);
  } else if (inkTints) {
    values = *inkTints;
    cmdColor->SetComponents(values);
  }
  if (colorModel) {
    model = *colorModel;
    if (model != kMixedInkColorModel) {
      changed = ungroup = true;
      if (!colorSpace) cmdColor->SetColorData(kCMYKColorSpace, Q7Vector<RvReal>());
    }
    cmdInks->SetColorModel(model);
  }
  if (inks) cmdInks->SetInkUIDs(*inks);
  if (group) {
    if (*group == kInvalidUID) {
      ungroup = true;
      // A member leaving its group takes the inks and the model it showed through the
      // group. It stores neither (its ink data answers the group's), so its own list counts
      // as empty, and the command keeps a stored model it is not given.
      if (single && space == kMixedInkColorSpace && model == kMixedInkColorModel && !inks && ownInks) {
        Utils<IColorSystemUtils> colors;
        InterfacePtr<IRvUnknown> boss(At<IRvUnknown>(db, swatches.First(), kRvUnknownIID));
        InterfacePtr<IInkData> root(
            colors ? static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(boss.get(), kInkDataIID)) : nullptr);
        const bool member = utils->GetSwatchKind(UIDRef(db, swatches.First())) == kGroupedMixedInkSwatchKind;
        const UIDList own = member ? UIDList(db) : ownInks->GetInkUIDs();
        if (root && root->GetInkUIDs() != own) cmdInks->SetInkUIDs(root->GetInkUIDs());
        if (member && !colorModel) cmdInks->SetColorModel(kMixedInkColorModel);
      }
    } else {
      ungroup = false;
    }
  }
  if (changed) cmdInks->SetInkUIDs(UIDList(db));
  if (ungroup) {
    cmdBase->SetUID(kInvalidUID);
  } else if (group) {
    cmdBase->SetUID(*group);
  }
  if (model != kProcessColorModel) {
    cmdOption->SetValueNameOption(0);
  } else if (processOption) {
    cmdOption->SetValueNameOption(*processOption);
  }
  return ProcessInSequence(cmd.get(), context, record);
}

}  // namespace facade
