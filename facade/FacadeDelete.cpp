// Deleting and merging swatches: a mixed-ink group and its members go together, the uses
// of what goes are handed to a replacement (Black unless told otherwise), and a merge is a
// deletion into its target inside a sequence of its own.
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/CAlert.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IInkUtils.h"
#include "vellora/IScript.h"
#include "vellora/ISwatchReplacementHook.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/ObjectModel.h"

namespace facade {

namespace {

constexpr ScriptID kDeleteMethod{0x16362};
constexpr ScriptID kMergeMethod{0x16363};
constexpr ScriptID kReplacementParameter = MakeScriptID("rplc");
constexpr ScriptID kMergedParameter = MakeScriptID("with");
// Deletes at once with the replacement; every other mode is interactive.
constexpr int16 kDeleteAtOnce = 1;
// The usage question's scope and the ink utilities' choice of aliasing inks.
constexpr int32 kUsageScope = 1;
constexpr int32 kBothEndsOfAliases = 1;

InterfacePtr<IScript> ScriptOf(IDataBase* db, UID uid) {
  return At<IScript>(db, uid, kScriptIID);
}

// One atom: the request and the swatches it is about.
void AddAtom(FacadeAutomationContext& context, ScriptID method, ScriptID key, const ScriptData* value,
             const UIDList& targets) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  request->SetRequestMethod(method);
  if (value) request->AppendParameter(key, *value);
  RvString workspace;
  AutomationSpecifierLists* lists = RecordSwatchEvent(targets, &context, workspace);
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
  delete lists;
}

void RecordDelete(FacadeAutomationContext& context, const UIDList& swatches, const UID& replacement) {
  if (replacement == kInvalidUID) {
    AddAtom(context, kDeleteMethod, kReplacementParameter, nullptr, swatches);
    return;
  }
  ScriptData value;
  value.SetObject(ScriptOf(swatches.GetDataBase(), replacement).get());
  AddAtom(context, kDeleteMethod, kReplacementParameter, &value, swatches);
}

void RecordMerge(FacadeAutomationContext& context, const UIDList& sources, const UID& target) {
  ScriptObjectList merged;
  for (UID source : sources) merged.push_back(ScriptOf(sources.GetDataBase(), source));
  ScriptData value;
  value.SetObjectList(merged);
  AddAtom(context, kMergeMethod, kMergedParameter, &value, UIDList(sources.GetDataBase(), target));
}

UID BaseOf(IDataBase* db, UID swatch) {
  InterfacePtr<IPersistUIDData> base(At<IPersistUIDData>(db, swatch, kBaseUIDDataIID));
  return base ? base->GetUID() : kInvalidUID;
}

InterfacePtr<IInkData> RootInks(IColorSystemUtils* colors, IDataBase* db, UID swatch) {
  return InterfacePtr<IInkData>(static_cast<IInkData*>(colors->QueryRootColorInterface(db, swatch, kInkDataIID)));
}

void AppendOnce(UIDList& list, UID uid) {
  if (!list.Contains(uid)) list.Append(uid);
}

// What the swatches asked for bring along, and what asking about them needs to know.
struct Completion {
  bool inkAlias = false;         // a deleted spot color's ink takes part in aliasing
  bool deletedInkInUse = false;  // a mixed ink that stays prints with a deleted spot ink
};

Completion Complete(ISwatchList* list, UIDList* swatches, ISwatchUtils* utils, IColorSystemUtils* colors) {
  Completion found;
  IDataBase* db = swatches->GetDataBase();
  UIDList aliasInks(db);
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  if (Utils<IInkUtils> inkUtils; inkUtils && inkList) aliasInks = inkUtils->GetAliasingInks(inkList.get(), kBothEndsOfAliases);

  UIDList spotInks(db), groups(db), members(db);
  for (int32 i = 0, n = swatches->Length(); i < n; ++i) {
    const UID swatch = swatches->At(i);
    InterfacePtr<IInkData> root(RootInks(colors, db, swatch));
    if (!root) continue;
    const int32 model = root->GetColorModel();
    if (model == kSpotColorModel && BaseOf(db, swatch) == kInvalidUID) {
      // The spot color itself, not one of its tints: its ink goes with it.
      const UIDList inks = root->GetInkUIDs();
      if (inks.IsEmpty()) continue;
      spotInks.Append(inks.First());
      if (aliasInks.Contains(inks.First())) found.inkAlias = true;
    } else if (model == kMixedInkColorModel) {
      InterfacePtr<IColorOverrides> overrides(Of<IColorOverrides>(root.get()));
      if (!overrides || overrides->GetColorType() != kMixedInkGroupColorType) continue;
      const UID group = ::GetUID(root.get());
      AppendOnce(groups, group);
      if (swatch != group) members.Append(swatch);
    }
  }

  for (UID group : groups) {
    UIDList ofGroup(db);
    utils->GetMixedInkGroupMembers(list, UIDRef(db, group), &ofGroup);
    if (swatches->Contains(group)) {
      // A group goes with all its members.
      for (int32 i = ofGroup.Length() - 1; i >= 0; --i) AppendOnce(*swatches, ofGroup[i]);
    } else {
      // A group whose members all go goes too.
      for (int32 i = ofGroup.Length() - 1; i >= 0; --i)
        if (members.Contains(ofGroup[i])) ofGroup.Remove(i);
      if (ofGroup.IsEmpty()) swatches->Append(group);
    }
  }

  if (!spotInks.IsEmpty()) {
    for (int32 i = 0, n = list->CountDisplayed(); i < n && !found.deletedInkInUse; ++i) {
      const UID shown = list->GetNthDisplayedSwatch(i).GetUID();
      if (db->GetClass(shown) != kColorBoss || swatches->Contains(shown)) continue;
      InterfacePtr<IInkData> root(RootInks(colors, db, shown));
      if (!root || root->GetColorModel() != kMixedInkColorModel) continue;
      for (UID ink : root->GetInkUIDs())
        if (spotInks.Contains(ink)) found.deletedInkInUse = true;
    }
  }
  return found;
}

bool AnyInUse(IDataBase* db, const UIDList& swatches) {
  Utils<ISwatchUsageUtils> usage;
  if (!usage) return false;
  InterfacePtr<ISwatchesRIDXNotificationData> query(
      ::CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
  if (query) query->SetMode(kUsageScope);
  for (UID swatch : swatches)
    if (usage->IsSwatchInUse(db, swatch, query.get(), nullptr)) return true;
  return false;
}

// Whether the person goes on although deleting the spot colors touches ink aliases.
bool ConfirmInkAliases() {
  const int16 answer = CAlert::ModalAlert(RvString("kDeleteInkAliasError", RvString::kTranslateDuringCall),
                                          RvString("OK", RvString::kTranslateDuringCall),
                                          RvString("Cancel", RvString::kTranslateDuringCall),
                                          RvString("", RvString::kNoTranslate), 1, 4);
  return answer == 1;
}

}  // namespace

ErrorCode DeleteSwatches(ISwatchList* list, UIDList* swatches, const UID* replacement, int16 mode,
                         int16 dialogOption) {
  ErrorCode result = kNoDeletableSwatchesError;
  // The context comes before the deletability work: what is recorded is what was asked.
  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool recording = context.ShouldRecord();
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  if (!facade->RemoveUndeletableSwatches(swatches)) return result;

  IDataBase* db = swatches->GetDataBase();
  Utils<ISwatchUtils> utils;
  Utils<IColorSystemUtils> colors;
  if (!list || !utils || !colors) return kFailure;
  const UID black = list->GetBlackSwatchUID();
  const Completion completion = Complete(list, swatches, utils.get(), colors.get());

  if (mode == kDeleteAtOnce) {
    UID with = replacement ? *replacement : kInvalidUID;
    if (with == kInvalidUID) with = black;
    if (recording) RecordDelete(context, *swatches, with);
    return with != kInvalidUID ? utils->DeleteSwatchesWithReplacement(swatches, with) : utils->DeleteSwatches(swatches);
  }

  const bool inUse = AnyInUse(db, *swatches) || completion.deletedInkInUse;
  if (!inUse) {
    if (recording) RecordDelete(context, *swatches, kInvalidUID);
    return utils->DeleteSwatches(swatches);
  }
  if (completion.inkAlias && !ConfirmInkAliases()) return result;
  if (Utils<ISwatchReplacementHook> hook;
      hook && hook->HandleSwatchDeletion(swatches, &dialogOption, list, &black, &result))
    return result;
  if (recording) RecordDelete(context, *swatches, black);
  return utils->DeleteSwatchesWithReplacement(swatches, black);
}

ErrorCode MergeSwatches(ISwatchList* list, UIDList* sources, const UID& target) {
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  if (!facade->CanMergeSwatches(sources, target)) return kSwatchesNotMergeableError;
  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool recording = context.ShouldRecord();
  if (recording) RecordMerge(context, *sources, target);
  // Named only once the deletion went through.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  const ErrorCode result = facade->DeleteSwatches(list, sources, &target, kDeleteAtOnce, 0);
  if (result != kSuccess) return FailSequence(sequence, result);
  if (sequence) sequence->SetName(RvString("Merge Swatches", RvString::kTranslateDuringCall));
  CmdUtils::EndCommandSequence(sequence);
  if (recording) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
