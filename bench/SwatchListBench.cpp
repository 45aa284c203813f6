// Adding uniquely named swatches to one list through the new-color and add-swatches
// commands: 10^3, then 10^4 in the same run. Reports the growth ratio of the whole cost
// and the cost per doubling of n (n log n makes about 2.1 per doubling).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "BenchSupport.h"

namespace {

constexpr RvIID kSwatchListIID{0x1f02};
constexpr ClassID kBenchListBoss{0xf85fd};

// A list on the root of a database of its own, as the application's will be.
const char* kDefinitions = R"(
boss 0xf85fd kBenchListBoss {
  0x1f02 -> 0x1f02
  0x1f05 -> 0x1f0c
}
)";

struct Fixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  UID root;
  bool ready = false;

  Fixture() {
    if (!benchsupport::LoadPlugIn(host)) return;
    root = benchsupport::NewRootedDataBase(host, kDefinitions, PluginID(0xf7f63), "bench.bosses", kBenchListBoss, db);
    ready = true;
  }
  ~Fixture() {
    if (db) DBUtils::DeleteDataBase(db);
  }

  // n swatches named in no particular order, each through its two commands.
  double AddSwatches(int32 n) {
    InterfacePtr<IRvUnknown> list(db->Instantiate(root, kSwatchListIID));
    benchsupport::Measured step;
    const auto start = std::chrono::steady_clock::now();
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "S%08x-%d", static_cast<unsigned>(i * 2654435761u), i);
      benchsupport::AddSwatches(list.get(), UIDList(db, benchsupport::Made(benchsupport::NewColorCommand(list.get(), name).get())));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    step.Stop();
    return seconds;
  }
};

void BM_AddUniquelyNamedSwatches(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    {
      Fixture fixture;
      if (!fixture.ready) {
        state.SkipWithError("the plug-in did not load");
        return;
      }
      small = fixture.AddSwatches(1000);
    }
    {
      Fixture fixture;
      large = fixture.AddSwatches(10000);
    }
  }
  const double growth = small > 0 ? large / small : 0;
  state.counters["growth_1e3_to_1e4"] = growth;
  // Ten times n is log2(10) doublings.
  state.counters["per_doubling"] = growth > 0 ? std::pow(growth, 1.0 / std::log2(10.0)) : 0;
  state.counters["us_per_swatch_1e4"] = large * 1e6 / 10000;
}
BENCHMARK(BM_AddUniquelyNamedSwatches)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kAddStep("BM_AddUniquelyNamedSwatches",
                                          [](int32 n) { return benchsupport::OnFixture(&Fixture::AddSwatches, n); });

}  // namespace
