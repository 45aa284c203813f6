// Creating n uniquely named swatches of a document, one ISwatchUtils::CreateSwatch each
// (its "New Swatch" step, the color service's command, the unique name and the list's
// add), n = 5000 and then 2 x 5000 in the same run, timed in the thread's CPU time. The
// counter "ratio_2n_over_n" is the larger creation's time over the smaller's (near 2 when
// no creation walks the list); "ratio_at_1000" is the same at n = 1000; "baseline_ratio"
// is the same for the new-color and add-swatches commands run directly in one sequence
// each, which every creation runs too: the list's undo image, the whole list written at
// each change, grows with n on both paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {

  static void Name(int32 i, char (&name)[32]) {
    std::snprintf(name, sizeof name, "S%08x", static_cast<unsigned>(i * 2654435761u));
  }

  // CPU seconds for n new-color and add-swatches commands, one sequence each.
  double Commands(int32 n) {
    const double start = benchsupport::CpuSeconds();
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      Name(i, name);
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      benchsupport::AddSwatches(list.get(), UIDList(db, benchsupport::Made(benchsupport::NewColorCommand(list.get(), name).get())));
      CmdUtils::EndCommandSequence(sequence);
    }
    return benchsupport::CpuSeconds() - start;
  }

  // CPU seconds for n creations with names in no particular order.
  double Create(int32 n) {
    InterfacePtr<ISwatchUtils> utils(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
    if (!utils) return 0;
    std::vector<InterfacePtr<IRenderingObject>> objects;
    objects.reserve(n);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      Name(i, name);
      InterfacePtr<IRenderingObject> object(CreateObject<IRenderingObject>(kColorBoss, kRenderingObjectIID));
      object->SetSwatchName(RvString(name, RvString::kNoTranslate));
      object->SetVisibility(kTrue);
      InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kCMYKColorSpace, {0, 0, 0, (i % 100) / 100.0});
      objects.push_back(object);
    }
    benchsupport::Measured step;
    for (const auto& object : objects) benchmark::DoNotOptimize(utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0));
    const double seconds = step.Stop();
    benchmark::DoNotOptimize(list->CountSwatches());
    return seconds;
  }
};

// A very large list (5000, then 10000 swatches), and for comparison one a fifth of that.
void BM_CreateUniquelyNamedSwatches(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::Create, &Fixture::Commands, 5000, 1000);
}
BENCHMARK(BM_CreateUniquelyNamedSwatches)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kCreateStep("BM_CreateUniquelyNamedSwatches",
                                             [](int32 n) { return benchsupport::OnFixture(&Fixture::Create, n); });

}  // namespace
