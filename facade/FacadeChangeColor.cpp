// Changing color swatches: the checks, one change-color command in a "Swatch Options"
// sequence with its mixed-ink and alias follow-ups, and the recording of the change.
#include <cmath>
#include <memory>
#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeChangeColor.h"
#include "facade/FacadeNames.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"
#include "vellora/ScriptData.h"

namespace facade {
namespace {

constexpr ScriptID kNameKey = MakeScriptID("pnam");
constexpr ScriptID kBaseKey = MakeScriptID("clbs");
constexpr ScriptID kModelKey = MakeScriptID("clmd");
constexpr ScriptID kInksKey = MakeScriptID("mxim");
constexpr ScriptID kSpaceKey = MakeScriptID("clsp");
constexpr ScriptID kValuesKey = MakeScriptID("clvl");
constexpr ScriptID kOverrideKey = MakeScriptID("ovrd");
constexpr ScriptID kVisibleKey = MakeScriptID("pvis");
constexpr ScriptID kRemovableKey = MakeScriptID("rmbl");
constexpr ScriptID kEditableKey = MakeScriptID("edbl");

// Bits of a swatch's special edit info that lock what a change may touch.
constexpr int32 kSpecialEditNameLocked = 0x1;
constexpr int32 kSpecialEditModelLocked = 0x2;
constexpr int32 kSpecialEditValuesLocked = 0x4;

void AddProperty(IScriptRequestData* request, ScriptID key, const ScriptData& value, ScriptID property) {
  request->AppendParameter(key, value);
  request->AddPropertyElementID(property);
}

bool SameValues(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > kColorTolerance) return false;
  return true;
}

UID FirstInk(IDataBase* db, UID swatch) {
  InterfacePtr<IInkData> inks(At<IInkData>(db, swatch));
  const UIDList list = inks ? inks->GetInkUIDs() : UIDList();
  return list.IsEmpty() ? kInvalidUID : list.First();
}

}  // namespace

int32 MapSwatchPropertyToScriptID(IScriptRequestData* request, const int32* colorType, const bool16* visible,
                                  const bool16* canDelete, const bool16* canEdit, const int32* specialEditInfo) {
  if (!request) return 0;
  int32 added = 0;
  ScriptData value;
  if (colorType) {
    Utils<ISwatchScriptUtils> scriptUtils;
    value.SetEnumeration(scriptUtils ? scriptUtils->GetOverrideScriptID(*colorType) : ScriptID(0));
    AddProperty(request, kOverrideKey, value, kRecordedOverrideProperty);
    ++added;
  }
  const std::pair<const bool16*, std::pair<ScriptID, ScriptID>> flags[] = {
      {visible, {kVisibleKey, kRecordedVisibleProperty}},
      {canDelete, {kRemovableKey, kRecordedRemovableProperty}},
      {canEdit, {kEditableKey, kRecordedEditableProperty}},
  };
  for (const auto& [flag, codes] : flags) {
    if (!flag) continue;
    value.SetBoolean(*flag);
    AddProperty(request, codes.first, value, codes.second);
    ++added;
  }
  // The edit info travels under the editable property, as a number.
  if (specialEditInfo) {
    value.SetInt32(*specialEditInfo);
    AddProperty(request, kEditableKey, value, kRecordedEditableProperty);
    ++added;
  }
  return added;
}

void RecordChangeColor(FacadeAutomationContext& context, const RvString& eventName, const UIDList& swatches,
                       const RvString* name, const UID* base, const int32* colorModel, const UIDList* inks,
                       const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                       const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                       const int32* specialEditInfo) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  Utils<ISwatchScriptUtils> scriptUtils;
  IDataBase* db = swatches.GetDataBase();
  int32 total = 0;
  ScriptData value;
  if (name && !name->IsEmpty()) {
    value.SetRvString(*name);
    AddProperty(request.get(), kNameKey, value, kRecordedNameProperty);
    ++total;
  }
  if (base) {
    InterfacePtr<IScript> object(At<IScript>(db, *base, kScriptIID));
    value.SetObject(object.get());
    AddProperty(request.get(), kBaseKey, value, kRecordedBaseProperty);
    ++total;
  }
  if (colorModel && *colorModel != kNoColorModel) {
    value.SetEnumeration(scriptUtils ? scriptUtils->GetColorModelScriptID(*colorModel) : ScriptID(0));
    AddProperty(request.get(), kModelKey, value, kRecordedModelProperty);
    ++total;
  }
  if (inks && !inks->IsEmpty()) {
    value.SetObjectList(InkScriptObjects(*inks));
    AddProperty(request.get(), kInksKey, value, kRecordedInksProperty);
    ++total;
  }
  const bool spaceRecorded = colorSpace && *colorSpace != kNoColorSpace;
  if (spaceRecorded) {
    value.SetEnumeration(scriptUtils ? scriptUtils->GetColorSpaceScriptID(*colorSpace) : ScriptID(0));
    AddProperty(request.get(), kSpaceKey, value, kRecordedSpaceProperty);
    ++total;
  }
  if (values && !values->empty()) {
    int32 space = kNoColorSpace;
    if (spaceRecorded) {
      space = *colorSpace;
    } else if (!swatches.IsEmpty()) {
      InterfacePtr<IColorData> first(At<IColorData>(db, swatches.First()));
      if (first) space = first->GetColorSpace();
    }
    // Scripts see components in their own units (RGB 0 to 255, CMYK 0 to 100).
    ScriptList list;
    for (size_t i = 0; i < values->size(); ++i) {
      RvReal v = (*values)[i];
      if (scriptUtils) scriptUtils->ClampScriptColorValue(space, &v, i > 0 ? kTrue : kFalse);
      ScriptData item;
      item.SetRvReal(v);
      list.push_back(item);
    }
    value.SetList(list);
    AddProperty(request.get(), kValuesKey, value, kRecordedValuesProperty);
    ++total;
  }
  total += MapSwatchPropertyToScriptID(request.get(), colorType, visible, canDelete, canEdit, specialEditInfo);
  if (total == 0) return;
  if (total > 1) request->AddPropertyElementID(kRecordedSeveralProperties);
  RvString workspace;
  std::unique_ptr<AutomationSpecifierLists> targets(RecordSwatchEvent(swatches, &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *targets, workspace), request));
  context.SetEventName(eventName);
}

ErrorCode SyncInksOfReplacedColor(ISwatchList* list, const UIDList& colors, const int32* model) {
  if (!model || *model == kNoColorModel) return kSuccess;
  Utils<ISwatchUtils> utils;
  if (!list || !utils) return kFailure;
  IDataBase* db = colors.GetDataBase();
  std::unordered_set<uint32> replaced;
  for (UID color : colors) replaced.insert(color.Get());
  UIDList aliases(db);
  const int32 count = list->CountNamedSwatches();
  for (int32 i = 0; i < count; ++i) {
    const UIDRef swatch = list->GetNthNamedSwatch(i);
    if (swatch.GetDataBase() != db) continue;
    const UID alias = utils->GetSwatchAliasUID(db, swatch.GetUID());
    if (alias != kInvalidUID && replaced.count(alias.Get())) aliases.Append(swatch.GetUID());
  }
  if (aliases.IsEmpty()) return kSuccess;
  // Through the interface, so that the aliases' change is checked and recorded as its own;
  // ChangeColor as SetColorModel forwards it, since an alias is hidden and SetColorModel
  // refuses to make a hidden swatch spot.
  Utils<ISwatchFacade> swatchFacade;
  ErrorCode err = swatchFacade ? swatchFacade->ChangeColor(aliases, nullptr, nullptr, model, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr)
                               : kFailure;
  if (err != kSuccess || *model != kSpotColorModel) return err;
  InterfacePtr<IInkList> inkList(Of<IInkList>(list, kInkListIID));
  for (int32 i = 0; i < aliases.Length() && err == kSuccess; ++i) {
    const UID aliased = utils->GetSwatchAliasUID(db, aliases[i]);
    if (aliased == kInvalidUID) continue;
    const UID aliasedInk = FirstInk(db, aliased);
    const UID ownInk = FirstInk(db, aliases[i]);
    InterfacePtr<IRvInkBossData> current(At<IRvInkBossData>(db, ownInk));
    if (!current) continue;  // no ink of its own to alias
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
    InterfacePtr<IRvInkBossData> data(Of<IRvInkBossData>(cmd.get()));
    InterfacePtr<ITargetUIDData> target(Of<ITargetUIDData>(cmd.get(), kTargetUIDDataIID));
    if (!data || !target) return kFailure;
    target->Set(inkList.get());
    data->CopyInkData(current.get());
    data->SetAliasInkUID(aliasedInk);
    cmd->SetItemList(UIDList(db, ownInk));
    err = CmdUtils::ProcessCommand(cmd.get());
  }
  return err;
}

ErrorCode ChangeColor(const UIDList& swatches, const UID* alias, const RvString* name, const int32* colorModel,
                      const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                      const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                      const int32* specialEditInfo, const UIDList* inks, const int32* creatorID, const int32* option,
                      const int32* altColorSpace, const Q7Vector<RvReal>* altValues) {
  if (swatches.IsEmpty()) return kSwatchNotEditableError;
  Utils<ISwatchUtils> utils;
  if (!utils) return kFailure;
  IDataBase* db = swatches.GetDataBase();
  const bool single = swatches.Length() == 1;
  InterfacePtr<IRenderingObject> object;
  RvString unique;
  if (single) {
    const SwatchKind kind = utils->GetSwatchKind(swatches.GetRef(0));
    object = At<IRenderingObject>(db, swatches.First());
    if (kind == kMixedInkGroupSwatchKind && (alias || name || colorModel || colorSpace || values))
      return kSwatchNotEditableError;
    // A locked swatch may be unlocked in the same call.
    if (!object || (!object->GetCanEdit() && !canEdit && !specialEditInfo)) return kSwatchNotEditableError;
    if (name) {
      const ErrorCode refused = ValidateSwatchName(object.get(), *name, &unique);
      if (refused != kSuccess) return refused;
    }
  }

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool16 recording = context.ShouldRecord();
  if (recording)
    RecordChangeColor(context, RvString("Change Color", RvString::kTranslateDuringCall), swatches, name, alias,
                      colorModel, inks, colorSpace, values, colorType, visible, canDelete, canEdit, specialEditInfo);

  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<ITargetUIDData> target(Of<ITargetUIDData>(cmd.get(), kTargetUIDDataIID));
  InterfacePtr<IRenderingObject> render(Of<IRenderingObject>(cmd.get()));
  InterfacePtr<IColorData> color(Of<IColorData>(cmd.get()));
  InterfacePtr<IColorData> altColor(Of<IColorData>(cmd.get(), kAltColorDataIID));
  InterfacePtr<IInkData> inkData(Of<IInkData>(cmd.get()));
  InterfacePtr<IColorOverrides> overrides(Of<IColorOverrides>(cmd.get()));
  InterfacePtr<IBooleanCmdData> boolOption(Of<IBooleanCmdData>(cmd.get(), kCmdBoolOptionIID));
  InterfacePtr<IValueNameCmdData> intOption(Of<IValueNameCmdData>(cmd.get(), kCmdIntOptionIID));
  if (!list || !target || !render || !color || !altColor || !inkData || !overrides || !boolOption || !intOption)
    return kFailure;
  cmd->SetItemList(swatches);
  target->Set(list.get());

  if (alias) {
    // An alias alone makes the command take its alias way.
    render->SetSwatchAliasUID(*alias);
    overrides->SetTint(-1.0);
  } else {
    ErrorCode err = kSuccess;
    boolOption->Set(kTrue);
    if (creatorID) render->SetCreatorID(*creatorID);
    if (colorType) overrides->SetColorType(*colorType);
    if (option) intOption->SetValueNameOption(*option);
    // One swatch keeps its flags as they are; several keep each their own.
    if (visible) render->SetVisibility(*visible);
    else if (single) render->SetVisibility(object->GetVisibility());
    if (canDelete) render->SetCanDelete(*canDelete);
    else if (single) render->SetCanDelete(object->GetCanDelete());
    if (canEdit) render->SetCanEdit(*canEdit);
    else if (single) render->SetCanEdit(object->GetCanEdit());

    int32 locks = 0, currentModel = kNoColorModel, currentSpace = -1;
    Q7Vector<RvReal> currentValues;
    if (single) {
      locks = object->GetSpecialEditInfo();
      InterfacePtr<IInkData> currentInks(At<IInkData>(db, swatches.First()));
      if (currentInks) currentModel = currentInks->GetColorModel();
      InterfacePtr<IColorData> currentColor(At<IColorData>(db, swatches.First()));
      if (currentColor) {
        currentSpace = currentColor->GetColorSpace();
        currentValues = currentColor->GetComponents();
      }
    }
    if (specialEditInfo) render->SetSpecialEditInfo(*specialEditInfo);
    if (values) {
      if ((locks & kSpecialEditValuesLocked) && !values->empty() && !SameValues(*values, currentValues))
        err = kSwatchOperationNotAllowedError;
      color->SetComponents(*values);
    }
    if (colorSpace) {
      if ((locks & kSpecialEditValuesLocked) && *colorSpace != currentSpace && *colorSpace != -1)
        err = kSwatchOperationNotAllowedError;
      color->SetColorSpace(*colorSpace);
    }
    if (altColorSpace) altColor->SetColorSpace(*altColorSpace);
    if (altValues) altColor->SetComponents(*altValues);
    if (colorModel) {
      if ((locks & kSpecialEditModelLocked) && *colorModel != currentModel) err = kSwatchOperationNotAllowedError;
      inkData->SetColorModel(*colorModel);
      if (*colorModel == kMixedInkColorModel && inks && inks->Length() > 1) inkData->SetInkUIDs(*inks);
    }
    if (name) {
      if (locks & kSpecialEditNameLocked) err = kSwatchOperationNotAllowedError;
      if (!unique.IsEmpty()) render->SetSwatchName(unique);
      else if (!name->IsEmpty()) render->SetSwatchName(*name);
      else render->SetVisibility(kFalse);  // an empty name hides the swatches instead
    }
    // A locked property refuses before anything is processed.
    if (err != kSuccess) return err;
  }

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options", RvString::kTranslateDuringCall));
  const int32 model = colorModel ? *colorModel : kNoColorModel;
  ErrorCode err = kFailure;
  if (Utils<IPrivateSwatchCommands> privateCommands; privateCommands)
    err = privateCommands->UpdateMixedInksAfterColorChange(list.get(), swatches, &model);
  if (err == kSuccess) err = CmdUtils::ProcessCommand(cmd.get());
  if (err == kSuccess) err = SyncInksOfReplacedColor(list.get(), swatches, &model);
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  if (recording) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
