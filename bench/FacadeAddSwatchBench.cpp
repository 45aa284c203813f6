// Creating n uniquely named color swatches of a document through the facade's AddSwatch
// (each its check, its recording context and ISwatchUtils::CreateSwatch's "New Swatch"
// step, made the default paint as a user's new swatch is), n = 2500 and then 2 x 2500 in
// the same run, timed in the thread's CPU time. The counter "ratio_2n_over_n" is the larger
// creation's time over the smaller's; "baseline_ratio" is the same for ISwatchUtils::
// CreateSwatch called directly with the same objects, which AddSwatch runs too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "facade/ISwatchFacade.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  // n new color objects with names in no particular order.
  std::vector<InterfacePtr<IRenderingObject>> Objects(int32 n) {
    Utils<IPaintAttributeUtils> paint;
    std::vector<InterfacePtr<IRenderingObject>> objects;
    if (!paint) return objects;
    objects.reserve(n);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "F%08x", static_cast<unsigned>(i * 2654435761u));
      InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
      object->SetSwatchName(RvString(name, RvString::kNoTranslate));
      object->SetVisibility(kTrue);
      InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kCMYKColorSpace, {0, 0, 0, (i % 100) / 100.0});
      objects.push_back(object);
    }
    return objects;
  }

  double AddSwatches(int32 n) {
    Utils<ISwatchFacade> facade;
    const auto objects = Objects(n);
    if (!facade || objects.empty()) return 0;
    benchsupport::Measured step;
    for (const auto& object : objects) {
      UID made = kInvalidUID;
      benchmark::DoNotOptimize(facade->AddSwatch(list.get(), object.get(), &made, 0));
    }
    const double seconds = step.Stop();
    return list->CountSwatches() >= n ? seconds : 0;
  }

  double CreateSwatches(int32 n) {
    Utils<ISwatchUtils> utils;
    const auto objects = Objects(n);
    if (!utils || objects.empty()) return 0;
    benchsupport::Measured step;
    for (const auto& object : objects) benchmark::DoNotOptimize(utils->CreateSwatch(kColorBoss, object.get(), db, kTrue, 0));
    const double seconds = step.Stop();
    return list->CountSwatches() >= n ? seconds : 0;
  }
};

void BM_FacadeAddSwatch(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::AddSwatches, &Fixture::CreateSwatches, 2500, 500);
}
BENCHMARK(BM_FacadeAddSwatch)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kAddStep("BM_FacadeAddSwatch",
                                          [](int32 n) { return benchsupport::OnFixture(&Fixture::AddSwatches, n); },
                                          {2500, 5000});
const benchsupport::RegisterStep kBaselineStep(
    "BM_FacadeAddSwatch_baseline", [](int32 n) { return benchsupport::OnFixture(&Fixture::CreateSwatches, n); },
    {2500, 5000});

}  // namespace
