// The names of n and 2n copies of one swatch in one duplication, in one run: each copy's
// name is made unique against the copies before it. The n copies are the baseline of the
// 2n ones; a ratio near 2 says the run of names is not walked again for every copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "swatchutils/CopyNames.h"

namespace {

double NameCopies(int32 copies) {
  const auto start = std::chrono::steady_clock::now();
  swatchutils::CopyNames names;
  for (int32 i = 0; i < copies; ++i) {
    RvString name("Swatch", RvString::kNoTranslate);
    names.MakeUnique(name);
    benchmark::DoNotOptimize(name);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CopyNamesOfOneSwatch(benchmark::State& state) {
  constexpr int32 kN = 4000;
  double small = 0, large = 0;
  for (auto _ : state) {
    std::vector<double> a, b;
    for (int round = 0; round < 7; ++round) {
      a.push_back(NameCopies(kN));
      b.push_back(NameCopies(2 * kN));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    small = a[3];
    large = b[3];
  }
  state.counters["ratio_2n_over_n"] = small > 0 ? large / small : 0;
  state.counters["us_per_copy_2n"] = large * 1e6 / (2 * kN);
}
BENCHMARK(BM_CopyNamesOfOneSwatch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
