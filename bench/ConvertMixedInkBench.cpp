// Mixed inks of two spot inks converted into tints of the one ink left when the other goes
// (the convert-mixed-inks command in the sequence a deletion opens) and the tints merged,
// n = 1000 and then 2 x 1000 in the same run, each in the thread's CPU time. The strengths
// spread over 0 to 100 %, so the merge keeps about a hundred and deletes the rest.
// "ratio_2n_over_n" is the larger run's time over the smaller's; "baseline_ratio" is the
// same for making the mixed inks alone.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "swatchcommands/ConvertMixedInks.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IListCmdData.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDPairListData.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  InterfacePtr<IInkList> inks;
  UID gold = kInvalidUID, rust = kInvalidUID;

  void WarmUp() {
    inks = InterfacePtr<IInkList>(list, kInkListIID);
    gold = SpotInk("Gold", {0.9, 0.7, 0.1});
    rust = SpotInk("Rust", {0.7, 0.3, 0.1});
  }

  UID SpotInk(const char* name, Q7Vector<RvReal> rgb) {
    return benchsupport::NewSpotInk(list.get(), inks.get(), name, std::move(rgb));
  }

  // n mixed inks of Gold (at i/n) and Rust, listed in one sequence.
  UIDList MixedInks(int32 n) {
    UIDList made(db);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      InterfacePtr<ICommand> make = benchsupport::NewColorCommand(list.get(), ("Mix " + std::to_string(i)).c_str());
      InterfacePtr<IColorData>(make, kColorDataIID)
          ->SetColorData(kMixedInkColorSpace, {static_cast<RvReal>(i) / n, 0.4});
      InterfacePtr<IInkData> data(make, kInkDataIID);
      data->SetColorModel(kMixedInkColorModel);
      data->SetInkUIDs(UIDList(db, {gold, rust}));
      made.Append(benchsupport::Made(make.get()));
    }
    benchsupport::AddSwatches(list.get(), made);
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvClearGlobalError();
    return made;
  }

  ErrorCode Convert(const UIDList& items) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kPrivateConvertMixedInkCmdBoss, list.get());
    InterfacePtr<IListCmdData>(cmd, kListCmdDataIID)->SetList(new UIDList(db));
    auto* pairs = new UIDPairList(db);
    pairs->Append(rust, kInvalidUID);
    InterfacePtr<IUIDPairListData>(cmd, kUIDPairListDataIID)->SetPairs(pairs);
    cmd->SetItemList(items);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvClearGlobalError();
    return code;
  }

  double Both(int32 n, bool makeOnly) {
    if (gold == kInvalidUID || rust == kInvalidUID) return 0;
    UIDList items(db);
    double seconds = 0;
    {
      benchsupport::Measured step;
      items = MixedInks(n);
      seconds += step.Stop();
    }
    if (items.Length() != n) return 0;
    if (makeOnly) return seconds;
    benchsupport::Measured step;
    if (Convert(items) != kSuccess) return 0;
    return seconds + step.Stop();
  }
  double MakeAndConvert(int32 n) { return Both(n, false); }
  double Make(int32 n) { return Both(n, true); }
};

void BM_ConvertMixedInks(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::MakeAndConvert, &Fixture::Make, 1000, 500);
}
BENCHMARK(BM_ConvertMixedInks)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kStep("BM_ConvertMixedInks",
                                       [](int32 n) { return benchsupport::OnFixture(&Fixture::MakeAndConvert, n); },
                                       {1000, 2000});

}  // namespace
