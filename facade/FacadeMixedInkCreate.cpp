// Creating mixed-ink swatches and mixed-ink groups.
#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeLimits.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/PersistUIDList.h"

namespace facade {
namespace {

// Creates mixed-ink swatches and mixed-ink groups. A single swatch, or a group without members, is
// filled in on a new color object that is then passed to CreateSwatch; a group with members is
// made by one command and put in the swatch list by a second, within one sequence. If the context
// asks for recording, a script request describing the creation is built beforehand, and the event
// is recorded only after the creation has succeeded.
constexpr ScriptID kNewMixedInkMethod{0x1f64};
constexpr ScriptID kNewMixedInkGroupMethod{0x1f65};
constexpr ScriptID kMixedInkObjectType{0x1f32};
constexpr ScriptID kMixedInkGroupObjectType{0x1f33};
constexpr ScriptID kInksParameter = MakeScriptID("mxim");
constexpr ScriptID kTintsParameter = MakeScriptID("mxtt");
constexpr ScriptID kRepeatsParameter = MakeScriptID("mxrv");
constexpr ScriptID kIncrementsParameter = MakeScriptID("mxsv");
constexpr ScriptID kGroupParameter = MakeScriptID("clbs");

// Gives a null pointer when the utility is missing. Callers query their interfaces from the result
// first and then test the object and the interfaces together.
InterfacePtr<IRenderingObject> NewColorObject() {
  Utils<IPaintAttributeUtils> paint;
  return InterfacePtr<IRenderingObject>(paint ? paint->CreateRenderingObject(kColorBoss, 0) : nullptr);
}

RvString NewSwatchStepName() { return RvString("New Swatch", RvString::kTranslateDuringCall); }

// The script objects of the inks, in order; what is no ink is left out.
ScriptData InkObjects(const UIDList& inks) {
  ScriptData value;
  // The list may be shorter than the inks passed in, because InkScriptObjects skips invalid
  // entries.
  value.SetObjectList(InkScriptObjects(inks));
  return value;
}

ScriptData Reals(const Q7Vector<RvReal>& values) {
  ScriptList list;
  for (RvReal v : values) list.emplace_back().SetRvReal(v);
  ScriptData value;
  value.SetList(list);
  return value;
}

// A creation is targeted at the root of the database it creates in.
void AddCreationAtom(FacadeAutomationContext& context, IDataBase* db, const InterfacePtr<IScriptRequestData>& request) {
  request->SetCreationFlag(1);
  RvString workspace;
  // The new swatch does not exist yet and so cannot be the target. Without a database the list is
  // empty and the atom carries no specifiers.
  const UIDList root = db ? UIDList(db, db->GetRootUID()) : UIDList();
  // RecordSwatchEvent returns a list that the caller owns, hence the unique_ptr. It also fills in
  // the workspace, so it has to run before the atom is built.
  std::unique_ptr<AutomationSpecifierLists> lists(RecordSwatchEvent(root, &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
}

// Describes the creation to a script as either inks plus tints or a group plus tints.
void RecordNewMixedInk(FacadeAutomationContext& context, IDataBase* db, const UID& group, const UIDList& inks,
                       const Q7Vector<RvReal>& tints) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  request->SetRequestMethod(kNewMixedInkMethod);
  request->SetCreateObjectType(kMixedInkObjectType);
  // Only one of the two parameters is written, matching the creation itself, where a member gets
  // its inks from its group.
  if (group == kInvalidUID) {
    request->AppendParameter(kInksParameter, InkObjects(inks));
  } else {
    ScriptData value;
    InterfacePtr<IScript> object(At<IScript>(db, group));
    value.SetObject(object.get());
    request->AppendParameter(kGroupParameter, value);
  }
  // Scripts read a mixed ink's tints as percentages.
  Utils<ISwatchScriptUtils> scriptUtils;
  Q7Vector<RvReal> percents;
  for (RvReal tint : tints) {
    // The clamp changes the value in place; the loop variable is a copy, so the tints used for the
    // swatch itself stay as the caller gave them.
    if (scriptUtils) scriptUtils->ClampScriptColorValue(kMixedInkColorSpace, &tint, kFalse);
    percents.push_back(tint);
  }
  request->AppendParameter(kTintsParameter, Reals(percents));
  AddCreationAtom(context, db, request);
}

// Runs before the sizes have been checked, so a series is written only if it has one entry per
// ink. With 3 inks and 2 starts, the tints parameter is left out; for a group without members, all
// three series are empty and only the inks remain.
void RecordNewMixedInkGroup(FacadeAutomationContext& context, const UIDList& inks, const Q7Vector<RvReal>& starts,
                            const Q7Vector<int32>& repeatCounts, const Q7Vector<RvReal>& increments) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  request->SetRequestMethod(kNewMixedInkGroupMethod);
  request->SetCreateObjectType(kMixedInkGroupObjectType);
  request->AppendParameter(kInksParameter, InkObjects(inks));
  const size_t count = static_cast<size_t>(inks.Length());
  // The series are percentages already.
  if (starts.size() == count) request->AppendParameter(kTintsParameter, Reals(starts));
  if (repeatCounts.size() == count) {
    ScriptList list;
    for (int32 r : repeatCounts) list.emplace_back().SetInt32(r);
    ScriptData value;
    value.SetList(list);
    request->AppendParameter(kRepeatsParameter, value);
  }
  if (increments.size() == count) request->AppendParameter(kIncrementsParameter, Reals(increments));
  AddCreationAtom(context, inks.GetDataBase(), request);
}

// The group swatch alone: its inks at 0 each, no members.
ErrorCode NewGroupAlone(FacadeAutomationContext& context, bool record, const RvString& name, const UIDList& inks,
                        UID* outGroup) {
  InterfacePtr<IRenderingObject> object = NewColorObject();
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IInkData> inkData(object, kInkDataIID);
  InterfacePtr<IColorOverrides> overrides(object, kColorOverridesIID);
  Utils<ISwatchUtils> utils;
  // Nothing has been created at this point, so each missing piece can end in the same code.
  if (!object || !color || !inkData || !overrides || !utils) return kMixedInkGroupNotCreatedError;
  IDataBase* db = inks.GetDataBase();
  object->SetSwatchName(name);
  object->SetVisibility(kTrue);
  // The color data needs one value per ink: a group of 3 inks gets 0, 0, 0.
  color->SetColorData(kMixedInkColorSpace, Q7Vector<RvReal>(static_cast<size_t>(inks.Length()), 0.0));
  inkData->SetColorModel(kMixedInkColorModel);
  inkData->SetInkUIDs(PersistUIDList(inks));
  // The color type is what marks this as a group; the color space and ink model are the same as
  // those of a single mixed ink.
  overrides->SetColorType(kMixedInkGroupColorType);
  const UID made = utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
  // An invalid UID is the sign of failure here, and the caller's outGroup is then left untouched.
  if (made == kInvalidUID) return kMixedInkGroupNotCreatedError;
  if (outGroup) *outGroup = made;
  if (record) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace

// Creates one mixed ink, either standing alone with its own inks or as a member of a group when
// the group is valid.
ErrorCode NewMixedInkSwatch(IRvUnknown*, const RvString& name, const UID& group, const UIDList& inks,
                            const Q7Vector<RvReal>& tints, UID* outSwatch) {
  UID made = kInvalidUID;
  // Set before anything can fail, so an early return leaves the caller with an invalid UID and not
  // an old one.
  if (outSwatch) *outSwatch = kInvalidUID;
  InterfacePtr<IRenderingObject> object = NewColorObject();
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IInkData> inkData(object, kInkDataIID);
  InterfacePtr<IPersistUIDData> base(object, kBaseUIDDataIID);
  Utils<ISwatchUtils> utils;
  if (!object || !color || !inkData || !base || !utils) return kFailure;
  object->SetVisibility(kTrue);
  object->SetCanEdit(kTrue);
  object->SetCanDelete(kTrue);
  object->SetSwatchName(name);
  // The database comes from the ink list even when a group is given, so the caller has to pass a
  // list bound to the group's database in that case too.
  IDataBase* db = inks.GetDataBase();
  if (group == kInvalidUID) {
    inkData->SetColorModel(kMixedInkColorModel);
    inkData->SetInkUIDs(PersistUIDList(inks));
  } else {
    // A member takes its model and inks from its group.
    base->SetUID(group);
  }
  color->SetColorData(kMixedInkColorSpace, tints);

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  // Builds the description only; nothing is recorded until RecordUserEvent below, which a failed
  // creation never reaches.
  if (record) RecordNewMixedInk(context, db, group, inks, tints);
  made = utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
  if (outSwatch) *outSwatch = made;
  ErrorCode result = ErrorUtils::RvGetGlobalErrorCode();
  // No swatch is a failure even when nothing set the global code.
  if (result == kSuccess && made == kInvalidUID) result = kSwatchNotCreatedError;
  if (result == kSuccess && record) context.RecordUserEvent();
  return result;
}

// Creates a group in one of two ways, chosen by the three series: all empty makes the group swatch
// alone, otherwise each must have one entry per ink and the members are made as well.
ErrorCode NewMixedInkGroup(ISwatchList* list, const RvString& name, const UIDList& inks,
                           const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeatCounts,
                           const Q7Vector<RvReal>& increments, UID* outGroup) {
  // The event describes what the user asked for, so it is made before any test.
  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record) RecordNewMixedInkGroup(context, inks, starts, repeatCounts, increments);

  // All three must be empty. If just one or two are, the size test below refuses the call, unless
  // there are no inks.
  if (starts.empty() && repeatCounts.empty() && increments.empty())
    return NewGroupAlone(context, record, name, inks, outGroup);
  const size_t count = static_cast<size_t>(inks.Length());
  // Callers give one entry per ink; anything else is refused before a command runs.
  if (starts.size() != count || repeatCounts.size() != count || increments.size() != count) return kFailure;
  // Needs series of equal length, so it follows the size test. It returns a code and not a count,
  // and stops an oversized group before a sequence is opened.
  if (const ErrorCode tooMany = CountMixedInkCombinations(starts, repeatCounts, increments); tooMany != kSuccess)
    return tooMany;

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(NewSwatchStepName());
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewMixedInkGroupCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
  // From here on a sequence is open, so each failure has to leave through FailSequence and not by
  // a plain return.
  if (!cmd || !target || !data) return FailSequence(sequence, kFailure);
  target->Set(list);
  data->SetName(name);
  // The command takes start, increment and repeat count, while this function receives the repeat
  // counts before the increments. An ink with start 10, repeat count 2 and increment 20 is passed
  // as 10, 20, 2.
  for (size_t i = 0; i < count; ++i)
    data->SetInkInfo(inks.GetRef(static_cast<int32>(i)), starts[i], increments[i], repeatCounts[i]);
  if (const ErrorCode code = CmdUtils::ProcessCommand(cmd.get()); code != kSuccess) return FailSequence(sequence, code);

  // The group first, then its members; the command leaves listing them to its caller.
  const UIDList items = cmd->GetItemListReference();
  // The second command gets the same swatch list as its target and runs in the same sequence, so
  // creating and listing form one step.
  InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddSwatchesCmdBoss));
  InterfacePtr<ITargetUIDData> addTarget(add, kTargetUIDDataIID);
  if (!add || !addTarget) return FailSequence(sequence, kFailure);
  addTarget->Set(list);
  add->SetItemList(items);
  if (const ErrorCode code = CmdUtils::ProcessCommand(add.get()); code != kSuccess) return FailSequence(sequence, code);
  // The group is the first item, so it is the one handed back; an empty item list gives an invalid
  // UID.
  if (outGroup) *outGroup = items.IsEmpty() ? kInvalidUID : items.First();
  CmdUtils::EndCommandSequence(sequence);
  if (record) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
