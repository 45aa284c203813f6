// The new-mixed-ink-group command: a group swatch of two or more inks (one of them a
// spot ink) and one child swatch per combination of the inks' tint series. The swatches
// are made in the target's database and left in the item list for the caller to add.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/PersistUIDList.h"
#include "vellora/SwatchCommand.h"

namespace {

// Turns one request into a mixed-ink group swatch and its children. Do has the request validated
// first, then makes the group, expands each ink's start, increment and repeat settings into a
// series of tints, and makes a child for each combination of them. The group has to come before
// the children, because a child stores the group's UID as its base. The tints of a child follow
// the order of the requested inks, which is also the order stored in the group. The new UIDs leave
// through the command's item list, group first.
constexpr RvReal kTolerance = 1e-8;
constexpr int32 kSwatchCreatorID = 0x1f01;

using TintSeries = std::vector<RvReal>;

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// start, start + step, ... while below full ink; the first that is not becomes 1.0 and
// ends the series. At most repeat + 1 values.
TintSeries BuildTintSeries(RvReal startPercent, RvReal incrementPercent, int32 repeat) {
  // Percentages become fractions here. Start 20, increment 30 and repeat 2 give 0.2, 0.5, 0.8;
  // start 50, increment 25 and repeat 5 give 0.5, 0.75, 1.0 and stop early. The series is never
  // empty, so an ink cannot wipe out the combinations. An increment of 0 repeats the same tint
  // repeat + 1 times.
  TintSeries series;
  const RvReal step = incrementPercent / 100;
  RvReal v = startPercent / 100;
  for (int32 count = 0;;) {
    // Repeated addition drifts: ten steps of 0.1 sum to slightly less than 1. The tolerance makes
    // that sum count as full ink instead of adding a near-duplicate of 1.0.
    if (!(v < 1 - kTolerance)) {
      series.push_back(1.0);
      break;
    }
    series.push_back(v);
    if (++count > repeat) break;
    v = v + step;
  }
  return series;
}

// The first ink varies slowest, the last fastest.
void GenerateTintCombinations(std::vector<RvReal>& chosen, const std::vector<TintSeries>& series, size_t inkCount,
                              std::vector<std::vector<RvReal>>& out) {
  // The length of chosen is the recursion depth and so the index of the ink to vary next. Series
  // {0, 0.5} and {0.2, 1} give (0, 0.2), (0, 1), (0.5, 0.2), (0.5, 1). Each push is undone after
  // its call, so chosen returns to the caller unchanged.
  const size_t at = chosen.size();
  if (at == inkCount) {
    out.push_back(chosen);
    return;
  }
  for (RvReal v : series[at]) {
    chosen.push_back(v);
    GenerateTintCombinations(chosen, series, inkCount, out);
    chosen.pop_back();
  }
}

void SetUpRenderingObject(IRenderingObject* object, const RvString& name) {
  object->SetSwatchName(name);
  object->SetCreatorID(kSwatchCreatorID);
  object->SetVisibility(1);
  object->SetCanEdit(1);
  object->SetCanDelete(1);
  object->SetSpecialEditInfo(0);
}

class NewMixedInkGroupCmd : public SwatchCommand {
 public:
  explicit NewMixedInkGroupCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindNew, kNewMixedInkGroupCmdBoss) {}

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    if (target) SetTarget(target->GetDataBase());
  }

  void DoNotify() override {
    if (GetCommandState() == kDone) SwatchCommand::DoNotify();
  }

  RvString* CreateName() override { return new RvString("kNewMixedInkGroup"); }

  void Do() override {
    // A command already done must not make a second group.
    if (GetCommandState() == kDone) return;
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    const UIDRef ref = target ? target->GetRef() : UIDRef::gNull;
    IDataBase* db = ref.GetDataBase();
    InterfacePtr<ISwatchList> list(Open<ISwatchList>(db, ref.GetUID(), kSwatchListIID));
    InterfacePtr<INewMixedInkGroupCmdData> data(this, kNewMixedInkGroupCmdDataIID);

    // The null tests come first because validation dereferences both pointers.
    if (!data || !list || ValidateMixedInkGroup(data.get(), list.get())) {
      SetItemList(UIDList(db));
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    const UID group = CreateMixedInkGroupSwatch(data.get(), db, list.get());
    // Validation passed but an ink could not be added: the inks already added are the
    // host's to roll back, which it does only under an error.
    if (group == kInvalidUID) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    // Validation has refused a null ink list, so the dereference holds. The series are built in
    // ink order, which ties position k of a combination to ink k of the group.
    const UIDList& inks = *data->GetInks();
    std::vector<TintSeries> series;
    series.reserve(static_cast<size_t>(inks.Length()));
    for (const UID& ink : inks)
      series.push_back(
          BuildTintSeries(data->GetStartPercent(ink), data->GetIncrementPercent(ink), data->GetRepeatCount(ink)));
    std::unique_ptr<UIDList> made(CreateMixedInkChildSwatches(data.get(), db, list.get(), group, series));
    SetItemList(*made);
    SwatchCommand::Do();
  }

 private:
  // True when the data cannot be used.
  bool16 ValidateMixedInkGroup(INewMixedInkGroupCmdData* data, ISwatchList* list) {
    // Most problems are counted rather than returned at once; only a missing or too short ink list
    // and a foreign database end the check early, as the loops below depend on them.
    int32 problems = 0;
    if (data->GetName().IsNull()) ++problems;
    const UIDList* inks = data->GetInks();
    if (!inks || inks->Length() < 2) return kTrue;
    IDataBase* db = inks->GetDataBase();
    if (db != ::GetDataBase(list)) return kTrue;
    Utils<IInkUtils> inkUtils;
    Utils<ISwatchUtils> swatchUtils;
    InterfacePtr<IInkList> inkList(list, kInkListIID);
    int32 spots = 0;
    for (const UID& ink : *inks) {
      // A UID unknown to the database is swapped for kInvalidUID, which Open answers with null
      // without instantiating anything.
      auto inkData = Open<IRvInkBossData>(db, db->IsValidUID(ink) ? ink : kInvalidUID, kInkBossDataIID);
      // An ink that is no ink of the database cannot be part of a group.
      if (!inkData) {
        ++problems;
        continue;
      }
      if (inkData->IsProcessInk()) continue;
      ++spots;
      // A spot ink needs a swatch of its own, and that swatch must not be an alias. Process inks
      // skip this test and do not count as spots, so a group of process inks alone is refused
      // below.
      const UIDRef swatch = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, ink), inkList.get()) : UIDRef::gNull;
      if (swatch.GetUID() == kInvalidUID) ++problems;
      else if (swatchUtils && swatchUtils->GetSwatchAliasUID(db, swatch.GetUID()) != kInvalidUID) ++problems;
    }
    if (spots == 0) ++problems;
    if (problems > 0) return kTrue;
    int64 children = 1;
    const int64 limit = GetMixedInkGroupChildLimit();
    for (const UID& ink : *inks) {
      const RvReal start = data->GetStartPercent(ink), increment = data->GetIncrementPercent(ink);
      // Written as a negated range so that NaN fails too.
      if (!(start >= -kTolerance && start <= 100 + kTolerance)) ++problems;
      if (!(increment >= -kTolerance && increment <= 100 + kTolerance)) ++problems;
      // A negative count has no series.
      const int32 repeat = data->GetRepeatCount(ink);
      if (repeat < 0) {
        ++problems;
        continue;
      }
      // Multiplying stops once the product passes the limit, which keeps it from overflowing. The
      // repeat count is capped at the limit because a series cut off there already has limit + 1
      // values, enough to be refused, and a huge count with a zero increment would otherwise fill
      // memory. Three inks with 5 tints each count as 125 children.
      if (problems == 0 && children <= limit)
        children *= static_cast<int64>(BuildTintSeries(start, increment, std::min<int32>(repeat, limit)).size());
    }
    if (problems == 0 && children > limit) ++problems;
    return problems > 0 ? kTrue : kFalse;
  }

  UID CreateMixedInkGroupSwatch(INewMixedInkGroupCmdData* data, IDataBase* db, ISwatchList* list) {
    InterfacePtr<IInkList> inkList(list, kInkListIID);
    const UIDList& inks = *data->GetInks();
    PersistUIDList all(db);
    UIDList spots(db);
    for (const UID& ink : inks) {
      all.Append(ink);
      auto inkData = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
      if (inkData && !inkData->IsProcessInk()) spots.Append(ink);
    }
    if (all.Length() < 2 || spots.IsEmpty() || !inkList) return kInvalidUID;
    Utils<IInkUtils> inkUtils;
    // Owned here until release() hands it to the group, so the early returns below free it.
    auto components = std::make_unique<PersistUIDList>(db);
    for (const UID& spot : spots) {
      const UID added = AddMatchingInk(db, inkList.get(), spot);
      if (added == kInvalidUID) return kInvalidUID;
      const UIDRef swatch = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, added), inkList.get()) : UIDRef::gNull;
      components->Append(swatch.GetUID());
    }
    // Made only after the inks are in place, so an ink that fails leaves no half-built group.
    const UID group = db->NewUID(kColorBoss);
    if (group == kInvalidUID) return kInvalidUID;
    Open<IColorOverrides>(db, group, kColorOverridesIID)->SetColorType(kMixedInkGroupColorType);
    auto inkData = Open<IInkData>(db, group, kInkDataIID);
    inkData->SetColorModel(kMixedInkColorModel);
    inkData->SetInkUIDs(all);
    Open<IComponentSwatchListData>(db, group, kComponentSwatchListDataIID)->SetComponentSwatches(components.release());
    SetUpRenderingObject(Open<IRenderingObject>(db, group, kRenderingObjectIID).get(), data->GetName());
    // The group has no tint of its own: it stores one 0.0 per ink, three zeros for three inks.
    Open<IColorData>(db, group, kColorDataIID)
        ->SetColorData(kMixedInkColorSpace, Q7Vector<RvReal>(static_cast<size_t>(all.Length()), 0.0));
    return group;
  }

  // The ink of the list that bears the ink's name, or a new one; kInvalidUID on failure.
  UID AddMatchingInk(IDataBase* db, IInkList* inkList, const UID& ink) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
    if (!cmd) return kInvalidUID;
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(inkList);
    auto source = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
    InterfacePtr<IRvInkBossData> into(cmd, kInkBossDataIID);
    if (!source || !into) return kInvalidUID;
    into->CopyInkData(source.get());
    // The item list is read only after the command has succeeded, since it carries the resulting
    // ink.
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return kInvalidUID;
    const UIDList& made = cmd->GetItemListReference();
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  UIDList* CreateMixedInkChildSwatches(INewMixedInkGroupCmdData* data, IDataBase* db, ISwatchList* list, UID group,
                                       const std::vector<TintSeries>& series) {
    // The caller owns the returned list. It starts with the group, and the children follow in
    // combination order.
    auto* result = new UIDList(db, group);
    std::vector<std::vector<RvReal>> combinations;
    std::vector<RvReal> chosen;
    GenerateTintCombinations(chosen, series, series.size(), combinations);
    RvString word("Swatch");
    word.Translate();
    const std::string prefix = data->GetName().GetUTF8String() + " " + word.GetUTF8String() + " ";
    Utils<ISwatchUtils> utils;
    const RvString suffix(" copy");
    int32 n = 0;
    for (const std::vector<RvReal>& tints : combinations) {
      // Counted before the UID is requested, so a child that cannot be made leaves a gap in the
      // numbers: if the second fails, the names run 1, 3.
      ++n;
      const RvString composed(prefix + std::to_string(n), RvString::kNoTranslate);
      const UID child = db->NewUID(kColorBoss);
      if (child == kInvalidUID) continue;
      // The unique name is sought against the swatch list, which this code does not add the
      // children to; it is the number that keeps the children apart from one another.
      const RvString name = utils ? utils->GetUniqueSwatchName(list, composed, suffix, kTrue, kTrue, nullptr) : composed;
      SetUpRenderingObject(Open<IRenderingObject>(db, child, kRenderingObjectIID).get(), name);
      // The base UID marks the swatch as a child of the group. A mixed ink with no base counts as
      // standalone when inks are replaced.
      Open<IPersistUIDData>(db, child, kBaseUIDDataIID)->SetUID(group);
      Open<IColorData>(db, child, kColorDataIID)
          ->SetColorData(kMixedInkColorSpace, Q7Vector<RvReal>(tints.begin(), tints.end()));
      result->Append(child);
    }
    return result;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(NewMixedInkGroupCmd, kNewMixedInkGroupCmdImpl);
