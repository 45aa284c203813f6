// The reverse-reference index of a document built from its rows: n tints of one base (n
// references to it, and the swatch list's none) and then 2n in the same run, each on a
// fresh document; "ratio_2n_over_n" near 2 when the build stays linear.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  // n tints of one base, made in one sequence and not listed; untimed.
  bool MakeTints(int32 n) {
    InterfacePtr<ICommand> make = benchsupport::NewColorCommand(list.get(), "Base");
    InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kRGBColorSpace, {0, 0, 1});
    const UID base = benchsupport::Made(make.get());
    if (base == kInvalidUID) return false;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      InterfacePtr<ICommand> tint = benchsupport::ListCommand(kNewColorCmdBoss, list.get());
      InterfacePtr<IPersistUIDData>(tint, kBaseUIDDataIID)->SetUID(base);
      InterfacePtr<IColorOverrides>(tint, kColorOverridesIID)->SetTint(1 + i % 99);
      if (CmdUtils::ProcessCommand(tint.get()) != kSuccess) break;
    }
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvClearGlobalError();
    return true;
  }

  double Build(int32 n) {
    {
      const bool warming = benchsupport::WarmingUp();
      benchsupport::WarmingUp() = true;
      const bool made = MakeTints(n);
      benchsupport::WarmingUp() = warming;
      if (!made) return 0;
    }
    Utils<ISwatchUsageUtils> usage;
    if (!usage) return 0;
    benchsupport::Measured step;
    const int32 found = usage->RebuildIndex(db);
    const double seconds = step.Stop();
    return found >= n ? seconds : 0;
  }
};

constexpr int32 kN = 20000;

void BM_ReferenceIndexBuild(benchmark::State& state) {
  benchsupport::ReportRatio(state, &Fixture::Build, kN, 2 * kN, 3);
}
BENCHMARK(BM_ReferenceIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kStep("BM_ReferenceIndexBuild",
                                       [](int32 n) { return benchsupport::OnFixture(&Fixture::Build, n); },
                                       {kN, 2 * kN}, 2.2);

}  // namespace
