// The entry point of the benchmark binary; each benchmark lives in its own file.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
