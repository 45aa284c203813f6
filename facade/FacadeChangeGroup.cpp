// Changing mixed-ink groups: one group command per group, all in the sequence "Swatch
// Options".
#include <memory>

#include "color/ColorIDs.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeChangeColor.h"
#include "facade/FacadeNames.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "facade/FacadeSetters.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"

namespace facade {

namespace {

constexpr ScriptID kNameKey = MakeScriptID("pnam");
constexpr ScriptID kModelKey = MakeScriptID("clmd");
constexpr ScriptID kInksKey = MakeScriptID("mxim");
constexpr ScriptID kNameProperty{0x77a1};
constexpr ScriptID kModelProperty{0x163af};
constexpr ScriptID kInksProperty{0x1f96};
constexpr ScriptID kSeveralProperties{0x77ad};

void RecordChangeMixedInkGroup(FacadeAutomationContext& context, const RvString& eventName, const UIDList& groups,
                               const RvString* name, int16 convertToProcess, const UIDList* inks) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  int32 added = 0;
  ScriptData value;
  if (name && !name->IsEmpty()) {
    value.SetRvString(*name);
    request->AppendParameter(kNameKey, value);
    request->AddPropertyElementID(kNameProperty);
    ++added;
  }
  if (convertToProcess != 0) {
    Utils<ISwatchScriptUtils> scriptUtils;
    value.SetEnumeration(scriptUtils ? scriptUtils->GetColorModelScriptID(kProcessColorModel) : ScriptID());
    request->AppendParameter(kModelKey, value);
    request->AddPropertyElementID(kModelProperty);
    ++added;
  } else if (inks && !inks->IsEmpty()) {
    value.SetObjectList(InkScriptObjects(*inks));
    request->AppendParameter(kInksKey, value);
    request->AddPropertyElementID(kInksProperty);
    ++added;
  }
  if (added == 0) return;
  if (added > 1) request->AddPropertyElementID(kSeveralProperties);
  RvString workspace;
  std::unique_ptr<AutomationSpecifierLists> lists(RecordSwatchEvent(groups, &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
  context.SetEventName(eventName);
}

}  // namespace

ErrorCode ChangeMixedInkGroup(const UIDList& groups, const RvString* name, int16 convertToProcess,
                              const UIDList* inks) {
  if (groups.IsEmpty()) return kNoGradientsError;
  IDataBase* db = groups.GetDataBase();
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record) RecordChangeMixedInkGroup(context, RvString("Change MixedInk Group"), groups, name, convertToProcess, inks);

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options"));
  ErrorCode err = kSuccess;
  for (UID group : groups) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeMixedInkGroupCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetObjectRefIID);
    InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
    if (!cmd || !target || !options) {
      err = kFailure;
      break;
    }
    target->Set(list.get());
    if (name && !name->IsEmpty()) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, group));
      RvString unique;
      err = ValidateSwatchName(object.get(), *name, &unique);
      options->SetName(unique.IsEmpty() ? *name : unique);
      if (err != kSuccess) break;
    }
    if (convertToProcess != 0) {
      options->SetFlag(1);
    } else if (inks) {
      InterfacePtr<IInkData> current(At<IInkData>(db, group));
      options->SetInks(current ? current->GetInkUIDs() : UIDList(db));
      UIDList second(inks->GetDataBase());
      for (UID ink : *inks) second.Append(ink);
      options->SetSecondList(second);
    }
    cmd->SetItemList(UIDList(db, group));
    err = CmdUtils::ProcessCommand(cmd.get());
    if (err != kSuccess) break;
  }
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  if (record) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
