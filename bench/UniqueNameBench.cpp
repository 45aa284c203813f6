// Unique swatch names in lists of n and 2n swatches, in one run: every name of the list
// sharing the wanted base (the walk visits them all) and a list where a handful do. The
// n list is the baseline of the 2n one; the ratio is the cost of doubling the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "swatchutils/ISwatchUtils.h"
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

class ISwatchList;

namespace {

constexpr RvIID kSwatchListIID{0x1f02};
constexpr ClassID kNameBenchListBoss{0xf9f01};

const char* kDefinitions = R"(
boss 0xf9f01 kNameBenchListBoss {
  0x1f02 -> 0x1f02
  0x1f05 -> 0x1f0c
}
)";

RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

struct BenchHost {
  vlhost::Host host;
  bool ready = false;
  BenchHost() {
    if (!benchsupport::LoadPlugIn(host)) return;
    std::vector<std::string> errors;
    host.GetObjectModel().LoadDefinitions(kDefinitions, PluginID(0xf7f62), "namebench.bosses", errors);
    ready = errors.empty();
  }
};

struct NameList {
  IDataBase* db = nullptr;
  InterfacePtr<IRvUnknown> list;
  InterfacePtr<ISwatchUtils> utils;

  // n swatches: "Swatch 1" … when shared, else "Other k" with ten "Swatch k" among them.
  NameList(int32 n, bool shared) {
    db = DBUtils::CreateDataBase(1, kFalse);
    db->CreateNew(0);
    const UID root = db->NewUID(kNameBenchListBoss);
    db->EndTransaction();
    list = InterfacePtr<IRvUnknown>(db->Instantiate(root, kSwatchListIID));
    utils = InterfacePtr<ISwatchUtils>(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
    UIDList made(db);
    for (int32 i = 1; i <= n; ++i) {
      const bool swatch = shared || i % (n / 10) == 0;
      const std::string name = (swatch ? "Swatch " : "Other ") + std::to_string(i);
      made.Append(benchsupport::Made(benchsupport::NewColorCommand(list.get(), name.c_str()).get()));
    }
    benchsupport::AddSwatches(list.get(), made);
  }
  ~NameList() {
    list.reset();
    if (db) DBUtils::DeleteDataBase(db);
  }

  // Seconds for the calls, each a fresh scan of the list.
  double Ask(int32 calls) {
    auto* swatches = reinterpret_cast<ISwatchList*>(list.get());
    const auto start = std::chrono::steady_clock::now();
    for (int32 i = 0; i < calls; ++i) {
      const RvString name = utils->GetUniqueSwatchName(swatches, Plain("Swatch"), RvString(), kTrue, kTrue, nullptr);
      benchmark::DoNotOptimize(name);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

void Doubling(benchmark::State& state, bool shared) {
  constexpr int32 kN = 1000, kCalls = 200;
  double small = 0, large = 0;
  for (auto _ : state) {
    BenchHost host;
    if (!host.ready) {
      state.SkipWithError("the plug-in did not load");
      return;
    }
    NameList n(kN, shared), twice(2 * kN, shared);
    if (!n.utils || !twice.utils) {
      state.SkipWithError("the plug-in did not load");
      return;
    }
    n.Ask(kCalls / 10);  // warm: objects read once
    twice.Ask(kCalls / 10);
    // Alternating rounds, the median of each side.
    std::vector<double> a, b;
    for (int round = 0; round < 7; ++round) {
      a.push_back(n.Ask(kCalls));
      b.push_back(twice.Ask(kCalls));
    }
    small = benchsupport::Median(a);
    large = benchsupport::Median(b);
  }
  state.counters["ratio_2n_over_n"] = small > 0 ? large / small : 0;
  state.counters["us_per_call_2n"] = large * 1e6 / kCalls;
}

void BM_UniqueNameEveryNameShared(benchmark::State& state) { Doubling(state, true); }
void BM_UniqueNameFewNamesShared(benchmark::State& state) { Doubling(state, false); }
BENCHMARK(BM_UniqueNameEveryNameShared)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueNameFewNamesShared)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
