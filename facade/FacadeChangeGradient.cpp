// Changing gradients: one change-gradient command per gradient in one sequence, recorded
// as one atom per gradient and, when whole new stops are given, one per stop.
#include <algorithm>
#include <memory>

#include "color/ISwatchList.h"
#include "facade/FacadeChangeColor.h"
#include "facade/FacadeNames.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSetters.h"
#include "facade/FacadeSupport.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ITargetUIDData.h"

namespace facade {
namespace {

constexpr ScriptID kNameProperty = MakeScriptID("pnam");
constexpr ScriptID kNameElement{0x77a1};
constexpr ScriptID kGradientTypeElement{0x55a2};
constexpr ScriptID kSeveralPropertiesElement{0x77ad};
constexpr ScriptID kVisibleElement{0x163b9};
constexpr ScriptID kRemovableElement{0x163b7};
constexpr ScriptID kEditableElement{0x163b6};
constexpr ScriptID kDeleteMethod{0x7779};
constexpr ScriptID kCreateMethod{0x7775};
constexpr ScriptID kGradientStopType{0x552e};

bool IsGradient(IRenderingObject* object) {
  return object && object->GetRenderingClass() == kGradientSwatchBoss;
}

void AddProperty(IScriptRequestData* request, ScriptID key, const ScriptData& value, ScriptID element) {
  request->AppendParameter(key, value);
  request->AddPropertyElementID(element);
}

// The flags a gradient's atom carries, as the color change records them; how many.
int32 AddFlagProperties(IScriptRequestData* request, const bool16* visible, const bool16* canDelete,
                        const bool16* canEdit) {
  if (!request) return 0;
  int32 count = 0;
  const auto flag = [&](const bool16* given, ScriptID key, ScriptID element) {
    if (!given) return;
    ScriptData value;
    value.SetBoolean(*given);
    AddProperty(request, key, value, element);
    ++count;
  };
  flag(visible, ScriptCodes::kVisible, kVisibleElement);
  flag(canDelete, ScriptCodes::kRemovable, kRemovableElement);
  flag(canEdit, ScriptCodes::kEditable, kEditableElement);
  return count;
}

void AddAtom(AutomationContext* context, const InterfacePtr<IScriptRequestData>& request,
             AutomationSpecifierLists* lists, const RvString& workspace) {
  std::unique_ptr<AutomationSpecifierLists> owned(lists);
  context->AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *owned, workspace), request));
}

// Stop k of the gradient: the gradient's own specifiers followed by the stop's index in
// its 'gstp' collection (the host has no script object of its own for a stop).
AutomationSpecifierLists* StopSpecifier(IScript* gradient, int32 stop, AutomationContext* context,
                                        RvString& workspace) {
  AutomationSpecifierLists* lists = BuildSwatchSpecifierForObject(gradient, context, workspace);
  for (auto& list : *lists)
    list->emplace_back(ScriptCodes::kGradientStops, RvString(std::to_string(stop), RvString::kNoTranslate));
  return lists;
}

// A stop's color, location and midpoint from entry k of the lists; an entry a list does not
// have is left out.
void AddStopValues(IScriptRequestData* request, IDataBase* db, const UIDList& colors,
                   const Q7Vector<RvReal>& locations, const Q7Vector<RvReal>& midpoints, size_t k) {
  if (k < static_cast<size_t>(colors.Length())) {
    InterfacePtr<IScript> color(At<IScript>(db, colors.At(static_cast<int32>(k))));
    ScriptData value;
    value.SetObject(color.get());
    request->AppendParameter(ScriptCodes::kStopColor, value);
  }
  if (k < locations.size()) {
    ScriptData value;
    value.SetRvReal(100 * locations[k]);
    request->AppendParameter(ScriptCodes::kStopLocation, value);
  }
  if (k < midpoints.size()) {
    ScriptData value;
    value.SetRvReal(100 * midpoints[k]);
    request->AppendParameter(ScriptCodes::kStopMidpoint, value);
  }
}

void RecordChangeGradient(FacadeAutomationContext* context, const RvString& eventName, const UIDList& gradients,
                          const RvString* name, const int32* type, const UIDList* stopColors,
                          const Q7Vector<RvReal>* locations, const Q7Vector<RvReal>* midpoints, const bool16* visible,
                          const bool16* canDelete, const bool16* canEdit) {
  IDataBase* db = gradients.GetDataBase();
  Utils<ISwatchScriptUtils> scriptUtils;
  for (UID uid : gradients) {
    InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
    if (!IsGradient(object.get())) continue;
    InterfacePtr<IScriptRequestData> request(context->CreateScriptRequestData());
    if (!request) continue;
    int32 count = AddFlagProperties(request.get(), visible, canDelete, canEdit);
    if (name) {
      ScriptData value;
      value.SetRvString(*name);
      AddProperty(request.get(), kNameProperty, value, kNameElement);
      ++count;
    }
    if (type) {
      ScriptData value;
      value.SetEnumeration(scriptUtils ? scriptUtils->GetGradientTypeScriptID(*type)
                                       : MakeScriptID(*type == IGradientData::kRadial ? "radg" : "axlg"));
      AddProperty(request.get(), ScriptCodes::kGradientType, value, kGradientTypeElement);
    }
    if (count > 1) request->AddPropertyElementID(kSeveralPropertiesElement);
    RvString workspace;
    AddAtom(context, request, RecordSwatchEvent(UIDList(db, uid), context, workspace), workspace);
    context->SetEventName(eventName);

    if (!stopColors || !locations || !midpoints) continue;
    InterfacePtr<IGradientData> data(At<IGradientData>(db, uid));
    InterfacePtr<IScript> script(At<IScript>(db, uid));
    const int32 fresh = stopColors->Length();
    const int32 old = data ? data->GetStopCount() : 0;
    for (int32 k = 0; k < std::min(fresh, old); ++k) {
      InterfacePtr<IScriptRequestData> stop(context->CreateScriptRequestData());
      if (!stop) continue;
      AddStopValues(stop.get(), db, *stopColors, *locations, *midpoints, static_cast<size_t>(k));
      stop->AddPropertyElementID(kSeveralPropertiesElement);
      AddAtom(context, stop, StopSpecifier(script.get(), k, context, workspace), workspace);
    }
    for (int32 k = fresh; k < old; ++k) {
      InterfacePtr<IScriptRequestData> stop(context->CreateScriptRequestData());
      if (!stop) continue;
      stop->SetRequestMethod(kDeleteMethod);
      AddAtom(context, stop, StopSpecifier(script.get(), k, context, workspace), workspace);
    }
    for (int32 k = old; k < fresh; ++k) {
      InterfacePtr<IScriptRequestData> stop(context->CreateScriptRequestData());
      if (!stop) continue;
      stop->SetRequestMethod(kCreateMethod);
      stop->SetCreateObjectType(kGradientStopType);
      AddStopValues(stop.get(), db, *stopColors, *locations, *midpoints, static_cast<size_t>(k));
      stop->SetCreationFlag(1);
      AddAtom(context, stop, BuildSwatchSpecifierForObject(script.get(), context, workspace), workspace);
    }
  }
}

// Fills the command for one gradient; 0, or why it may not run.
ErrorCode FillCommand(ICommand* cmd, IRenderingObject* object, IGradientData* current, const RvString* name,
                      const int32* type, const UIDList* stopColors, const Q7Vector<RvReal>* locations,
                      const Q7Vector<RvReal>* midpoints, const bool16* visible, const bool16* canDelete,
                      const bool16* canEdit) {
  InterfacePtr<IRenderingObject> names(cmd, kRenderingObjectIID);
  InterfacePtr<IGradientData> data(cmd, kGradientDataIID);
  if (!names || !data || !current) return kFailure;
  names->SetVisibility(visible ? *visible : object->GetVisibility());
  if (canDelete) names->SetCanDelete(*canDelete);
  if (canEdit) names->SetCanEdit(*canEdit);

  ErrorCode err = kSuccess;
  if (name && !name->IsEmpty()) {
    RvString unique;
    err = ValidateSwatchName(object, *name, &unique);
    names->SetSwatchName(unique.IsEmpty() ? *name : unique);
  } else if (name) {
    // An empty name hides the gradient and keeps the name it has.
    names->SetVisibility(kFalse);
  }
  data->SetType(type ? *type : current->GetType());

  const int32 n = current->GetStopCount();
  int32 m = stopColors ? stopColors->Length() : 0;
  if (m > 0) {
    data->Initialize(static_cast<int16>(m));
    for (int32 k = 0; k < m; ++k) data->SetStopColor(static_cast<int16>(k), stopColors->At(k));
  } else {
    data->Initialize(static_cast<int16>(n));
    for (int32 k = 0; k < n; ++k) data->SetStopColor(static_cast<int16>(k), current->GetStopColor(static_cast<int16>(k)));
  }
  // A list fits the new stops or the current ones.
  const auto fits = [&](size_t size) { return (m > 0 && size == static_cast<size_t>(m)) || size == static_cast<size_t>(n); };
  if (locations && !locations->empty()) {
    if (fits(locations->size())) {
      m = static_cast<int32>(locations->size());
      for (int32 k = 0; k < m; ++k) data->SetStopLocation(static_cast<int16>(k), (*locations)[static_cast<size_t>(k)]);
    } else {
      err = kFailure;
    }
  } else {
    for (int32 k = 0; k < n; ++k)
      data->SetStopLocation(static_cast<int16>(k), current->GetStopLocation(static_cast<int16>(k)));
  }
  // The host keeps one form of midpoint, so given and copied midpoints take the same setter.
  if (midpoints && !midpoints->empty()) {
    if (fits(midpoints->size())) {
      for (size_t k = 0; k < midpoints->size(); ++k) data->SetMidpoint(static_cast<int16>(k), (*midpoints)[k]);
    } else {
      err = kFailure;
    }
  } else {
    for (int32 k = 0; k < n; ++k) data->SetMidpoint(static_cast<int16>(k), current->GetMidpoint(static_cast<int16>(k)));
  }
  return err;
}

}  // namespace

ErrorCode ChangeGradient(const UIDList& gradients, const RvString* name, const int32* type, const UIDList* stopColors,
                         const Q7Vector<RvReal>* locations, const Q7Vector<RvReal>* midpoints, const bool16* visible,
                         const bool16* canDelete, const bool16* canEdit) {
  if (gradients.IsEmpty()) return kNoGradientsError;
  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool recording = context.ShouldRecord();
  if (recording)
    RecordChangeGradient(&context, RvString("Change Gradient", RvString::kTranslateDuringCall), gradients, name, type,
                         stopColors, locations, midpoints, visible, canDelete, canEdit);

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options", RvString::kTranslateDuringCall));
  IDataBase* db = gradients.GetDataBase();
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  ErrorCode err = kSuccess;
  for (int32 i = 0; i < gradients.Length() && err == kSuccess; ++i) {
    const UID uid = gradients.At(i);
    InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
    if (!IsGradient(object.get())) {
      err = kFailure;
      break;
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeGradientCmdBoss));
    if (!cmd) {
      err = kFailure;
      break;
    }
    cmd->SetItemList(UIDList(db, uid));
    if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(list.get());
    InterfacePtr<IGradientData> current(At<IGradientData>(db, uid));
    err = FillCommand(cmd.get(), object.get(), current.get(), name, type, stopColors, locations, midpoints, visible,
                      canDelete, canEdit);
    if (err == kSuccess) err = CmdUtils::ProcessCommand(cmd.get());
  }
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  if (recording) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
