// A mixed-ink group of n children made (the new-group command and the add of its swatches,
// one sequence, as the session line runs them) and then renamed (the change command: every
// child renamed after the group and put back at its display position), n = 5000 and then
// 2 x 5000 in the same run, each in the thread's CPU time. "ratio_2n_over_n" is the larger
// group's time over the smaller's, near 2 when no step walks the list once per child;
// "baseline_ratio" is the same for the creation alone, the rename's ratio is
// "rename_ratio".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  InterfacePtr<IInkList> inks;
  UID blue = kInvalidUID, red = kInvalidUID;

  // Two spot colors, whose inks the group mixes; untimed.
  void WarmUp() {
    inks = InterfacePtr<IInkList>(list, kInkListIID);
    blue = SpotInk("Blue", {0, 0, 1});
    red = SpotInk("Red", {1, 0, 0});
  }

  UID SpotInk(const char* name, Q7Vector<RvReal> rgb) {
    return benchsupport::NewSpotInk(list.get(), inks.get(), name, std::move(rgb));
  }

  // The group of n children: Blue in n tints (0 up by 100/n), Red at full strength.
  UID NewGroup(int32 n) {
    if (blue == kInvalidUID || red == kInvalidUID) return kInvalidUID;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kNewMixedInkGroupCmdBoss, list.get());
    InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
    data->SetName(RvString("G", RvString::kNoTranslate));
    data->SetInkInfo(UIDRef(db, blue), 0, 100.0 / n, n - 1);
    data->SetInkInfo(UIDRef(db, red), 100, 0, 0);
    UID group = kInvalidUID;
    if (CmdUtils::ProcessCommand(cmd.get()) == kSuccess) {
      benchsupport::AddSwatches(list.get(), cmd->GetItemListReference());
      group = cmd->GetItemListReference().First();
    }
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvClearGlobalError();
    return group;
  }

  ErrorCode Rename(UID group) {
    InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kChangeMixedInkGroupCmdBoss, list.get());
    cmd->SetItemList(UIDList(db, group));
    InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
    options->SetName(RvString("Navy", RvString::kNoTranslate));
    InterfacePtr<IInkData> groupInks(static_cast<IInkData*>(db->Instantiate(group, kInkDataIID)));
    if (groupInks) options->SetInks(groupInks->GetInkUIDs());
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    ErrorUtils::RvClearGlobalError();
    return code;
  }

  // The measured creation and, unless createOnly, the rename; 0 when either failed or the
  // group has not n children. renameOnly: the creation runs uncounted and untimed.
  double Both(int32 n, bool createOnly, bool renameOnly) {
    const int32 before = list->CountSwatches();
    double seconds = 0;
    UID group = kInvalidUID;
    {
      const bool warming = benchsupport::WarmingUp();
      benchsupport::WarmingUp() = warming || renameOnly;
      benchsupport::Measured step;
      group = NewGroup(n);
      const double made = step.Stop();
      benchsupport::WarmingUp() = warming;
      if (!renameOnly) seconds += made;
    }
    if (group == kInvalidUID || list->CountSwatches() - before != n + 1) return 0;
    if (createOnly) return seconds;
    benchsupport::Measured step;
    if (Rename(group) != kSuccess) return 0;
    seconds += step.Stop();
    return seconds;
  }
  double CreateAndRename(int32 n) { return Both(n, false, false); }
  double Create(int32 n) { return Both(n, true, false); }
  double RenameOnly(int32 n) { return Both(n, false, true); }
};

void BM_MixedInkGroupCreateAndRename(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::CreateAndRename, &Fixture::Create, 5000, 1000);
  std::vector<double> a, b;
  for (int round = 0; round < 3; ++round) {
    a.push_back(benchsupport::OnFreshFixture(&Fixture::RenameOnly, 5000));
    b.push_back(benchsupport::OnFreshFixture(&Fixture::RenameOnly, 10000));
  }
  if (benchsupport::AllMeasured({&a, &b})) {
    state.counters["rename_ratio"] = benchsupport::Median(b) / benchsupport::Median(a);
    state.counters["rename_ms_n"] = benchsupport::Median(a) * 1e3;
    state.counters["rename_ms_2n"] = benchsupport::Median(b) * 1e3;
  }
}
BENCHMARK(BM_MixedInkGroupCreateAndRename)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kBothStep("BM_MixedInkGroupCreateAndRename",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::CreateAndRename, n); },
                                           {5000, 10000});
const benchsupport::RegisterStep kRenameStep("BM_MixedInkGroupRename",
                                             [](int32 n) { return benchsupport::OnFixture(&Fixture::RenameOnly, n); },
                                             {5000, 10000});

}  // namespace
