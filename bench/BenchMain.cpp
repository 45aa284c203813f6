// The entry point of the benchmark binary; each benchmark lives in its own file.
//   vellora_bench [benchmark flags]   the timed benchmarks
//   vellora_bench --steps             the steps that can be run alone, with their sizes
//   vellora_bench --step NAME N       runs the step of NAME once at size N
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchSupport.h"

namespace {

int ListSteps() {
  for (const benchsupport::Step& step : benchsupport::Steps()) {
    std::printf("%s limit=%.2f", step.name.c_str(), step.limit);
    if (!step.sizes.empty()) {
      std::printf(" sizes=");
      for (std::size_t i = 0; i < step.sizes.size(); ++i) std::printf(i ? ",%d" : "%d", step.sizes[i]);
    }
    std::printf("\n");
  }
  return 0;
}

int RunStep(const char* name, const char* size) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(size, &end, 10);
  if (errno != 0 || end == size || *end != '\0' || n <= 0 || n > 10000000) {
    std::fprintf(stderr, "not a size: %s\n", size);
    return 2;
  }
  for (const benchsupport::Step& step : benchsupport::Steps()) {
    if (step.name != name) continue;
    const double seconds = step.run(static_cast<int32>(n));
    if (seconds <= 0) {
      std::fprintf(stderr, "%s failed at %ld\n", name, n);
      return 1;
    }
    std::printf("step %s n=%ld seconds=%.9f", name, n, seconds);
    for (const auto& [key, value] : benchsupport::StepValues()) std::printf(" %s=%.17g", key.c_str(), value);
    std::printf("\n");
    return 0;
  }
  std::fprintf(stderr, "no step named %s (vellora_bench --steps lists them)\n", name);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--steps") == 0) return ListSteps();
  if (argc == 4 && std::strcmp(argv[1], "--step") == 0) return RunStep(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
