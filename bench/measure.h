// What the benchmarks share: the core clock, for those that report core
// cycles, the "min" statistic of repeated runs, and their main function.  The guest this runs on
// may have no cycle counter, so the clock is measured: a chain of dependent
// additions, one cycle each, timed on the thread's CPU clock, the fastest of
// several runs.  Measure it right before each benchmark, since the clock
// moves with the load on the machine.
#ifndef BENCH_MEASURE_H
#define BENCH_MEASURE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

namespace measure {

// The thread's CPU time in seconds, the clock Google Benchmark's rates use.
inline double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Core cycles per second: 2^20 additions, each waiting for the one before.
// The empty asm makes the compiler keep every addition and in that order.
inline double core_hz() {
  constexpr int64_t ADDS = int64_t{1} << 20;
  double fastest = 1e9;
  for (int run = 0; run < 15; run++) {
    uint64_t chain = static_cast<uint64_t>(run), step = 1;
    __asm__ volatile("" : "+r"(step));
    const double start = thread_seconds();
    for (int64_t i = 0; i < ADDS; i += 8) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; k++) {
        chain += step;
        __asm__ volatile("" : "+r"(chain));
      }
    }
    fastest = std::min(fastest, thread_seconds() - start);
    benchmark::DoNotOptimize(chain);
  }
  return static_cast<double>(ADDS) / fastest;
}

// A counter that reports the benchmark's CPU time per iteration in core
// cycles per unit, for units units of work per iteration and the clock at
// hz: Google Benchmark divides the value by the CPU time and inverts it.
inline benchmark::Counter cycles_per(benchmark::State &state, double units, double clock_hz) {
  return benchmark::Counter(static_cast<double>(state.iterations()) * units / clock_hz,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The fastest of repeated runs, as the "min" statistic that bench/compare
// and bench/plot read.
inline double minimum(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// Benchmark b at each of the sizes, with the "min" statistic.
template <typename Sizes>
void at_sizes(benchmark::internal::Benchmark *b, const Sizes &sizes) {
  for (int64_t n : sizes) b->Arg(n);
  b->ComputeStatistics("min", minimum);
}

// The main function of a benchmark program whose benchmarks register_all
// registers: the command line's options, then every benchmark, shown by
// the display reporter where one is given and by the console's otherwise.
inline int run(int argc, char **argv, void (*register_all)(), benchmark::BenchmarkReporter *display = nullptr) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_all();
  benchmark::RunSpecifiedBenchmarks(display);
  benchmark::Shutdown();
  return 0;
}

}  // namespace measure

#endif
