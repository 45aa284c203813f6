// Deleting swatches: the request loses what may not be deleted, every use of what goes is
// re-pointed through the usage utilities (to nothing, to the replacement, or for paired
// tints to the tint taking over), then the list's delete command runs, all as one step
// that a failure anywhere rolls back whole.
#include "swatchutils/SwatchDeletion.h"

#include <cmath>
#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IListCmdData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/IUIDPairListData.h"

namespace swatchutils {
namespace {

constexpr double kTintTolerance = 1e-8;
// This is 100 less the tolerance. PlanTints does not let a tint at or above it become a candidate
// for taking over others, since it is as good as the full color.
constexpr double kFullTint = 99.99999999;

// kInvalidUID stands both for a swatch without a base interface and for one whose base is not set,
// so callers need a single test.
UID BaseOf(IDataBase* db, UID swatch) {
  InterfacePtr<IPersistUIDData> base = Open<IPersistUIDData>(db, swatch, kBaseUIDDataIID);
  return base ? base->GetUID() : kInvalidUID;
}

// -1 for a swatch without color overrides.
int32 ColorTypeOf(IDataBase* db, UID swatch) {
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
  return overrides ? overrides->GetColorType() : -1;
}

void AppendOnce(UIDList* list, UID uid) {
  if (!list->Contains(uid)) list->Append(uid);
}

// Walks the request from its end and drops what may not be deleted; an entry without a
// rendering object is one of those.
void Filter(UIDList* request) {
  IDataBase* db = request->GetDataBase();
  // Removing an entry shifts those behind it, and going backwards those have already been checked.
  // The caller's own list is shortened.
  for (int32 i = request->Length() - 1; i >= 0; --i) {
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, (*request)[i]);
    if (!object || !object->GetCanDelete()) request->Remove(i);
  }
}

bool MayDelete(IDataBase* db, UID swatch) {
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, swatch);
  return object && object->GetCanDelete();
}

// What a swatch cannot stay without: its base, its alias, its components.
UIDList Needs(ISwatchUtils* utils, IDataBase* db, UID swatch) {
  UIDList needs(db);
  if (const UID base = BaseOf(db, swatch); base != kInvalidUID) needs.Append(base);
  if (const UID alias = utils->GetSwatchAliasUID(db, swatch); alias != kInvalidUID) AppendOnce(&needs, alias);
  InterfacePtr<IComponentSwatchListData> components = Open<IComponentSwatchListData>(db, swatch);
  if (const UIDList* entries = components ? components->GetComponentSwatches() : nullptr)
    for (UID entry : *entries) AppendOnce(&needs, entry);
  return needs;
}

// A swatch that would go with the request but may not be deleted keeps what it needs:
// those leave the request (and the caller's list), until what goes along is deletable.
// `along` answers what would go with a request besides it.
template <class Along>
void KeepWhatStaysNeeds(ISwatchUtils* utils, UIDList* request, Along along) {
  // Repeats until a round removes nothing. Example: A is requested and its tint T is locked. T
  // would go along but may not be deleted, so A, which T needs, leaves the request. The next round
  // starts from the smaller request, which may now drag fewer swatches along. Each further round
  // needs a removal, so the loop ends.
  IDataBase* db = request->GetDataBase();
  // Holds what must stay. In later rounds a deletable swatch found here is treated like a locked
  // one, so that whatever it depends on stays too.
  std::unordered_set<uint32> kept;
  while (!request->IsEmpty()) {
    bool changed = false;
    for (UID goes : along(*request)) {
      if (request->Contains(goes) || (MayDelete(db, goes) && !kept.count(goes.Get()))) continue;
      // Everything it needs, and what they need, stays.
      UIDList needs = Needs(utils, db, goes);
      // The list grows inside the loop, so it is walked by index with the length read anew each
      // time; an iterator could be invalidated by the append.
      for (int32 i = 0; i < needs.Length(); ++i) {
        const UID need = needs[i];
        // A swatch already kept has had its own needs collected. Skipping it also ends the walk
        // where swatches refer to each other in a circle.
        if (!kept.insert(need.Get()).second) continue;
        if (request->RemoveUID(need)) changed = true;
        for (UID further : Needs(utils, db, need)) AppendOnce(&needs, further);
      }
    }
    if (!changed) return;
  }
}

// Counts the swatches left of the request, not those that go along: one color with three tints
// still reads "Delete Swatch".
RvString UndoName(int32 remaining) {
  return RvString(remaining == 1 ? "Delete Swatch" : "Delete Swatches", RvString::kTranslateDuringCall);
}

ErrorCode Refuse(ErrorCode code, const char* why) {
  const RvString message(why, RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(code, &message);
  return code;
}

// The sequence ends under the failure's code, which rolls back everything it holds.
ErrorCode Fail(ICommandSequence* sequence, ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code, nullptr, nullptr, nullptr);
  CmdUtils::EndCommandSequence(sequence);
  return code;
}

// The re-pointing object of one call, with its update helper.
class Repointing {
 public:
  Repointing()
      : fData(::CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss)),
        fHelper(fData, kSwatchesRIDXNotificationUpdateHelperIID) {}
  // Must hold before All or One is called, since both use the two pointers without testing them.
  bool IsValid() const { return fData && fHelper; }

  // Every use of the list's swatches goes to target; colors first, then the others.
  ErrorCode All(IDataBase* db, const UIDList& deletion, const UIDRef& target) {
    fData->SetTargetRef(target);
    UIDList colors(db), others(db);
    // Divided by class so that the uses of colors are moved in a pass of their own before those of
    // gradients or whatever else the list holds.
    for (UID uid : deletion) (db->GetClass(uid) == kColorBoss ? colors : others).Append(uid);
    Utils<ISwatchUsageUtils> usage;
    if (!usage) return kFailure;
    for (const UIDList* part : {&colors, &others}) {
      if (part->IsEmpty()) continue;
      fData->SetUIDList(*part);
      usage->ReplaceSwatchListUses(db, *part, fData.get());
    }
    // Replayed once, after both passes have recorded their changes in the shared data.
    fHelper->Replay(0);
    // The results of the calls above are not looked at here, so a failure shows up through the
    // global error code alone.
    return ErrorUtils::RvGetGlobalErrorCode();
  }

  ErrorCode One(IDataBase* db, UID swatch, const UIDRef& target) {
    fData->SetTargetRef(target);
    Utils<ISwatchUsageUtils> usage;
    if (!usage) return kFailure;
    usage->ReplaceSwatchUses(db, swatch, fData.get());
    fHelper->Replay(0);
    return ErrorUtils::RvGetGlobalErrorCode();
  }

 private:
  InterfacePtr<ISwatchesRIDXNotificationData> fData;
  InterfacePtr<ISwatchesRIDXNotificationUpdateHelper> fHelper;
};

ErrorCode ProcessDelete(ISwatchList* list, const UIDList& deletion, UID replacement) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IPersistUIDData> carried(cmd, kBaseUIDDataIID);
  if (!cmd || !target) return kFailure;
  cmd->SetItemList(deletion);
  target->Set(list);
  // Carries kInvalidUID when the deletion has no replacement. A command without this interface is
  // still processed, while a missing target is a failure.
  if (carried) carried->SetUID(replacement);
  return CmdUtils::ProcessCommand(cmd.get());
}

// --- the plan ----------------------------------------------------------------------------

void PlanAliasesAndGroupMembers(ISwatchUtils* utils, ISwatchList* list, IDataBase* db, const UIDList& deletion,
                                UIDList* further) {
  const int32 named = list->CountNamedSwatches();
  for (int32 i = 0; i < named; ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    const UID alias = utils->GetSwatchAliasUID(db, uid);
    if (alias != kInvalidUID && deletion.Contains(alias)) AppendOnce(further, uid);
  }
  for (int32 i = 0; i < named; ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    const UID base = BaseOf(db, uid);
    // Here the base must be a mixed-ink group. Ordinary tints of a deleted color are left out,
    // because PlanTints may let them survive.
    if (base != kInvalidUID && ColorTypeOf(db, base) == kMixedInkGroupColorType && deletion.Contains(base))
      AppendOnce(further, uid);
  }
}

void PlanTints(ISwatchUtils* utils, ISwatchList* list, IDataBase* db, const UIDList& deletion, UID replacement,
               ReplacementPlan* plan) {
  Utils<IColorSystemUtils> colors;
  if (!colors) return;
  UID base = kInvalidUID;
  const SwatchKind kind = utils->GetSwatchKind(UIDRef(db, replacement), &base);
  const bool hasBase = (kind == kTintSwatchKind || kind == kGroupedMixedInkSwatchKind) && base != kInvalidUID;
  // The comparison is made with the tints of the replacement's root: if the replacement is a 50 %
  // tint of swatch 9, the tints of 9 are the ones that can take over.
  const UID root = hasBase ? base : replacement;
  InterfacePtr<IColorData> rootColor = Open<IColorData>(db, root);
  // A root without color data plans no tints.
  if (!rootColor) return;
  // For paper or a mixed-ink root no pairing is attempted, and the tints of the deleted swatches
  // go with them.
  if (replacement == list->GetPaperSwatchUID() || rootColor->GetColorSpace() == kMixedInkColorSpace) {
    UIDList tints(db);
    Q7Vector<RvReal> values;
    utils->CollectTintsOf(list, deletion, &tints, &values);
    for (UID tint : tints) AppendOnce(&plan->further, tint);
    return;
  }
  UIDList rootTints(db);
  Q7Vector<RvReal> rootValues;
  utils->CollectTintsOf(list, UIDList(db, root), &rootTints, &rootValues);
  // A root tint that goes itself cannot take over anything.
  for (int32 i = rootTints.Length() - 1; i >= 0; --i)
    if (deletion.Contains(rootTints[i])) {
      rootTints.Remove(i);
      // rootTints and rootValues are parallel, so each removal must be made in both or a tint
      // would be matched by another's value.
      rootValues.erase(rootValues.begin() + i);
    }
  const int32 named = list->CountNamedSwatches();
  for (int32 i = 0; i < named; ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    if (db->GetClass(uid) != kColorBoss || !utils->IsDerivedSwatch(UIDRef(db, uid))) continue;
    // A tint of the root needs no partner, and a tint whose base stays is not affected by the
    // deletion.
    if (rootTints.Contains(uid) || !deletion.Contains(BaseOf(db, uid))) continue;
    InterfacePtr<IRvUnknown> overrides = Open<IRvUnknown>(db, uid, kColorOverridesIID);
    if (!overrides) continue;
    const RvReal v = colors->GetTintOf(overrides.get());
    int32 match = -1;
    for (size_t t = 0; t < rootValues.size() && match < 0; ++t)
      if (std::fabs(rootValues[t] - v) < kTintTolerance) match = static_cast<int32>(t);
    if (match >= 0) {
      // The two lists grow together: entry i of one is replaced by entry i of the other.
      plan->pairedTints.Append(uid);
      plan->takingOverTints.Append(rootTints[match]);
    } else if (v >= -kTintTolerance && v < kFullTint && !deletion.Contains(uid)) {
      // An unmatched tint is not planned for deletion and becomes a candidate itself. Say A and B
      // go, A has tints 50 and 30, B has 30, and the root has 50. A's 50 pairs with the root's,
      // A's 30 stays and joins the candidates, and B's 30 then pairs with A's 30.
      rootTints.Append(uid);
      rootValues.push_back(v);
    }
  }
}

void PlanMixedInks(ISwatchUtils* utils, ISwatchList* list, IDataBase* db, const UIDList& deletion, UID replacement,
                   ReplacementPlan* plan) {
  UIDList affected(db);
  const int32 named = list->CountNamedSwatches();
  for (int32 i = 0; i < named; ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    InterfacePtr<IComponentSwatchListData> components = Open<IComponentSwatchListData>(db, uid);
    const UIDList* entries = components ? components->GetComponentSwatches() : nullptr;
    if (!entries) continue;
    for (UID entry : *entries)
      if (deletion.Contains(entry)) {
        // A mixed ink is taken once, however many of its components go; without the break it could
        // be planned twice.
        affected.Append(uid);
        break;
      }
  }
  // The two ink lists of the plan are not set on this path. ProcessConversion does not reach them,
  // because conversions is empty then.
  if (affected.IsEmpty()) return;
  Utils<IPrivateSwatchUtils> privateUtils;
  Utils<IColorSystemUtils> colors;
  if (!privateUtils || !colors) return;
  UID inkOut = kInvalidUID;
  plan->deletedInks = UIDList(db);
  plan->replacingSwatches = UIDList(db);
  const bool takeOut =
      privateUtils->GetSwatchInk(deletion, replacement, &inkOut, &plan->deletedInks, &plan->replacingSwatches) != kFalse;
  // Shared by all the mixes as a memory of inks already known to be process inks, which saves
  // opening them again.
  std::unordered_set<uint32> processInks;
  for (UID mix : affected) {
    InterfacePtr<IInkData> root(static_cast<IInkData*>(colors->QueryRootColorInterface(db, mix, kInkDataIID)));
    if (!root) continue;
    // Works out on a copy what the ink list would become; the swatch itself is not changed while
    // planning.
    UIDList copy = root->GetInkUIDs();
    for (UID ink : plan->deletedInks) {
      // When takeOut is set the deleted ink is removed, otherwise inkOut takes its place. If there
      // is no inkOut either, the ink stays in the copy.
      const int32 at = copy.Location(ink);
      if (at < 0) continue;
      if (takeOut)
        copy.Remove(at);
      else if (inkOut != kInvalidUID)
        copy.Replace(at, inkOut);
    }
    // With no ink left there is nothing to convert to, so the mix is deleted, and for a group its
    // members as well.
    if (copy.IsEmpty()) {
      AppendOnce(&plan->further, mix);
      if (ColorTypeOf(db, mix) == kMixedInkGroupColorType) {
        UIDList members(db);
        utils->GetMixedInkGroupMembers(list, UIDRef(db, mix), &members);
        for (UID member : members) AppendOnce(&plan->further, member);
      }
      continue;
    }
    int32 process = 0;
    std::unordered_set<uint32> spots;
    for (UID ink : copy) {
      if (processInks.count(ink.Get())) {
        ++process;
        continue;
      }
      InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(db, ink);
      if (!data) continue;
      if (data->IsProcessInk()) {
        processInks.insert(ink.Get());
        ++process;
      } else {
        spots.insert(ink.Get());
      }
    }
    // A mix reduced to one spot ink is no longer a mix. Spots 5 and 6 with 6 removed leave {5};
    // with 6 replaced by 5 the copy is {5, 5}, which the set also counts as one. Both are
    // converted. One process ink among them prevents it.
    if (process == 0 && spots.size() == 1) plan->conversions.Append(mix);
  }
}

ErrorCode ProcessConversion(ISwatchList* list, const UIDList& deletion, const ReplacementPlan& plan) {
  if (plan.conversions.IsEmpty()) return kSuccess;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrivateConvertMixedInkCmdBoss));
  if (!cmd) return Refuse(kFailure, "the mixed-ink conversion is not installed");
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(list);
  // The command gets a separate list, since the caller later extends its own with the paired
  // tints.
  if (InterfacePtr<IListCmdData> deleted(cmd, kListCmdDataIID); deleted) deleted->SetList(new UIDList(deletion));
  if (InterfacePtr<IUIDPairListData> pairs(cmd, kUIDPairListDataIID); pairs) {
    auto* map = new UIDPairList;
    for (int32 i = 0; i < plan.deletedInks.Length(); ++i) {
      map->fFirst.push_back(plan.deletedInks[i]);
      // An empty replacingSwatches means the deleted inks have no successor. Otherwise it is read
      // by the same index, so it must be at least as long as deletedInks.
      map->fSecond.push_back(plan.replacingSwatches.IsEmpty() ? kInvalidUID : plan.replacingSwatches[i]);
    }
    map->fDataBase = deletion.GetDataBase();
    pairs->SetPairs(map);
  }
  cmd->SetItemList(plan.conversions);
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

void PlanReplacement(ISwatchUtils* utils, ISwatchList* list, UIDList* deletion, UID replacement,
                     ReplacementPlan* plan) {
  IDataBase* db = deletion->GetDataBase();
  plan->further = UIDList(db);
  plan->pairedTints = UIDList(db);
  plan->takingOverTints = UIDList(db);
  plan->conversions = UIDList(db);
  if (!list || !db) return;
  if (db->GetClass(replacement) == kColorBoss) {
    // A color replacement can take over tints, so aliases, group members and tints are planned
    // separately. With any other class, everything aliased to or derived from the deleted swatches
    // goes.
    PlanAliasesAndGroupMembers(utils, list, db, *deletion, &plan->further);
    PlanTints(utils, list, db, *deletion, replacement, plan);
  } else {
    UIDList derived(db);
    utils->CollectAliasedAndDerivedSwatches(list, *deletion, &derived);
    for (UID uid : derived) AppendOnce(&plan->further, uid);
  }
  PlanMixedInks(utils, list, db, *deletion, replacement, plan);
  // Extends the caller's deletion list, but leaves the paired tints out. They must first be
  // re-pointed one by one to the tints taking over; in this list their uses would go to the
  // replacement itself.
  for (UID uid : plan->further) AppendOnce(deletion, uid);
  // A mixed ink that goes anyway is not converted first: its group's members go with it,
  // and reducing it to an ink whose swatch goes too could only fail the deletion.
  for (int32 i = plan->conversions.Length() - 1; i >= 0; --i)
    if (deletion->Contains(plan->conversions[i])) plan->conversions.Remove(i);
}

ErrorCode DeleteSwatches(ISwatchUtils* utils, UIDList* swatches) {
  if (!swatches || swatches->IsEmpty()) return kNoDeletableSwatchesError;
  Filter(swatches);
  if (swatches->IsEmpty()) return kNoDeletableSwatchesError;
  IDataBase* db = swatches->GetDataBase();
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  if (!db || !list) return Refuse(kFailure, "there is no swatch list to delete from");
  // Asks with the same collection that fills the deletion further down, so what is checked for
  // locks is what would really go.
  KeepWhatStaysNeeds(utils, swatches, [&](const UIDList& request) {
    UIDList derived(db);
    utils->CollectAliasedAndDerivedSwatches(list.get(), request, &derived);
    return derived;
  });
  if (swatches->IsEmpty()) return kNoDeletableSwatchesError;
  Repointing repointing;
  if (!repointing.IsValid()) return Refuse(kFailure, "the swatch usage notification is not installed");

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(UndoName(swatches->Length()));
  // A copy takes the swatches that go along, so the caller's list ends up with just the requested
  // ones that were deletable.
  UIDList deletion = *swatches;
  UIDList derived(db);
  utils->CollectAliasedAndDerivedSwatches(list.get(), deletion, &derived);
  for (UID uid : derived) AppendOnce(&deletion, uid);

  // Uses are moved before the delete command runs, while the swatches still exist. The test relies
  // on kSuccess being zero: a nonzero code ends the sequence and rolls it back.
  if (const ErrorCode code = repointing.All(db, deletion, UIDRef::gNull)) return Fail(sequence, code);
  if (const ErrorCode code = ProcessDelete(list.get(), deletion, kInvalidUID)) return Fail(sequence, code);
  CmdUtils::EndCommandSequence(sequence);
  return kSuccess;
}

ErrorCode DeleteSwatchesWithReplacement(ISwatchUtils* utils, UIDList* swatches, const UID& replacement) {
  if (!swatches) return kNoDeletableSwatchesError;
  // Without a replacement this is a plain deletion, in which uses go to nothing.
  if (replacement == kInvalidUID) return DeleteSwatches(utils, swatches);
  if (swatches->IsEmpty()) return kNoDeletableSwatchesError;
  IDataBase* db = swatches->GetDataBase();
  // Uses would go to a swatch that goes too, or to nothing the database holds.
  if (swatches->Contains(replacement))
    return Refuse(kFailure, "the replacement is among the swatches to delete");
  if (!db || !db->IsValidUID(replacement)) return Refuse(kFailure, "the replacement is no object of the database");
  Filter(swatches);
  if (swatches->IsEmpty()) return kNoDeletableSwatchesError;
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  if (!list) return Refuse(kFailure, "there is no swatch list to delete from");
  KeepWhatStaysNeeds(utils, swatches, [&](const UIDList& request) {
    UIDList deletion = request;
    ReplacementPlan trial;
    PlanReplacement(utils, list.get(), &deletion, replacement, &trial);
    // Paired tints disappear too, so they count here. A locked 50 % tint of A that would be paired
    // with the replacement's 50 % tint therefore keeps A out of the deletion.
    deletion.Append(trial.pairedTints);
    return deletion;
  });
  if (swatches->IsEmpty()) return kNoDeletableSwatchesError;
  Repointing repointing;
  if (!repointing.IsValid()) return Refuse(kFailure, "the swatch usage notification is not installed");

  const int32 remaining = swatches->Length();
  UIDList deletion = *swatches;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(UndoName(remaining));

  ReplacementPlan plan;
  // Planned again rather than taken from the trial, because the request may have lost swatches and
  // the trial plans are gone with the calls that made them.
  PlanReplacement(utils, list.get(), &deletion, replacement, &plan);
  // Conversion comes first, before uses are re-pointed, so the mixed inks still hold the
  // components they are converted from.
  if (const ErrorCode code = ProcessConversion(list.get(), deletion, plan)) return Fail(sequence, code);

  if (const ErrorCode code = repointing.All(db, deletion, UIDRef(db, replacement))) return Fail(sequence, code);
  for (int32 i = 0; i < plan.pairedTints.Length(); ++i)
    if (const ErrorCode code = repointing.One(db, plan.pairedTints[i], UIDRef(db, plan.takingOverTints[i])))
      return Fail(sequence, code);
  // Added only now, after each has been sent to its own successor, so that the delete command
  // removes them together with the rest.
  for (UID tint : plan.pairedTints) AppendOnce(&deletion, tint);
  if (const ErrorCode code = ProcessDelete(list.get(), deletion, replacement)) return Fail(sequence, code);
  CmdUtils::EndCommandSequence(sequence);
  return kSuccess;
}

}  // namespace swatchutils
