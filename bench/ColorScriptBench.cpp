// Setting the color values of n and then 2n color swatches by script in one run (n = 10^3),
// each a set request on the swatch's script object through the scripting frame and the
// color provider, each round a fresh document in a fresh process, in the thread's CPU time:
//   BM_ScriptColorValueSets   ratio_2n_over_n: the 2n sets over the n (near 2 when a set
//                             costs the same however many swatches the list holds);
//                             over_direct: the n sets over as many direct
//                             ISwatchFacade::SetColorValues calls
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "facade/ISwatchFacade.h"
#include "vellora/IScript.h"
#include "vellora/ISession.h"
#include "vellora/ScriptData.h"
#include "vlhost/Scripting.h"

namespace {

constexpr int32 kN = 1000;

struct Fixture : benchsupport::DocumentFixture {
  UIDList colors;

  // The n colors the sets change, made before the measured step.
  void Make(int32 n) {
    colors = UIDList(db);
    for (int32 i = 0; i < n; ++i) {
      InterfacePtr<ICommand> make = benchsupport::NewColorCommand(list.get(), ("Color " + std::to_string(i)).c_str());
      InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kRGBColorSpace, {0.1, 0.2, 0.3});
      colors.Append(benchsupport::Made(make.get()));
    }
    benchsupport::AddSwatches(list.get(), colors);
  }

  void WarmUp() {}

  double Sets(int32 n) {
    Make(n);
    ScriptList items;
    for (double v : {10.0, 90.0, 180.0}) {
      ScriptData item;
      item.SetRvReal(v);
      items.push_back(item);
    }
    ScriptData value;
    value.SetList(items);
    const ScriptID code = MakeScriptID("clvl");
    int32 done = 0;
    benchsupport::Measured step;
    for (UID uid : colors) {
      InterfacePtr<IScript> script(static_cast<IScript*>(db->Instantiate(uid, kScriptIID)));
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, code);
      request.AddTarget(script.get());
      request.SetValue(value);
      done += vlhost::RunScriptRequest(request) == 0;
    }
    const double seconds = step.Stop();
    return done == n ? seconds : 0;
  }

  double Direct(int32 n) {
    Make(n);
    Utils<ISwatchFacade> facade;
    if (!facade) return 0;
    const Q7Vector<RvReal> values{10 / 255.0, 90 / 255.0, 180 / 255.0};
    int32 done = 0;
    benchsupport::Measured step;
    for (UID uid : colors) done += facade->SetColorValues(UIDList(db, uid), values) == 0;
    const double seconds = step.Stop();
    return done == n ? seconds : 0;
  }
};

void BM_ScriptColorValueSets(benchmark::State& state) {
  benchsupport::ReportDoublingOverDirect(state, &Fixture::Sets, &Fixture::Direct, kN, 3);
}
BENCHMARK(BM_ScriptColorValueSets)->Iterations(1)->Unit(benchmark::kMillisecond);

const benchsupport::RegisterStep kSetsStep("BM_ScriptColorValueSets",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::Sets, n); },
                                           {kN, 2 * kN});
const benchsupport::RegisterStep kDirectStep("BM_ScriptColorValueSetsDirect",
                                             [](int32 n) { return benchsupport::OnFixture(&Fixture::Direct, n); },
                                             {kN, 2 * kN});

}  // namespace
