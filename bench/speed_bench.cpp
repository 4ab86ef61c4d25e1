// The speed of the library's checked limb routines, in core cycles per limb,
// and of its products, in microseconds.
//
// The guest this runs on may have no cycle counter, so the program measures
// the core clock itself when it starts: a chain of dependent additions, one
// cycle each, timed on the thread's CPU clock, the fastest of several runs.
// Each linear routine's counter "cycles_per_limb" is then its CPU time per
// call times that clock over the size, and "limit_cycles_per_limb" is what
// the core can do at best (0 where no limit is stated), which bench/plot
// draws as a line.  Every figure is of one process, so run the program with
// --benchmark_repetitions and read the "min" rows (bench/compare and
// bench/plot do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "zorv.h"

namespace {

// The thread's CPU time in seconds, the clock Google Benchmark's rates use.
double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Core cycles per second: 2^24 additions, each waiting for the one before.
// The empty asm makes the compiler keep every addition and in that order.
double core_hz() {
  constexpr int64_t ADDS = int64_t{1} << 24;
  double fastest = 1e9;
  for (int run = 0; run < 15; run++) {
    uint64_t chain = static_cast<uint64_t>(run), step = 1;
    __asm__ volatile("" : "+r"(step));
    const double start = thread_seconds();
    for (int64_t i = 0; i < ADDS; i += 8) {
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
      chain += step;
      __asm__ volatile("" : "+r"(chain));
    }
    fastest = std::min(fastest, thread_seconds() - start);
    benchmark::DoNotOptimize(chain);
  }
  return static_cast<double>(ADDS) / fastest;
}

const double CORE_HZ = core_hz();

// Operands of n limbs: two random sources, a random destination (which
// addmul_1 reads) and zero limbs, which zero_p reads to the end.
struct Operands {
  std::vector<mp_limb_t> a, b, r, zero;
};

Operands random_operands(mp_size_t n) {
  Operands ops{std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n),
               std::vector<mp_limb_t>(n)};
  __zorvn_random(ops.a.data(), n);
  __zorvn_random(ops.b.data(), n);
  __zorvn_random(ops.r.data(), n);
  return ops;
}

mp_limb_t random_limb() {
  mp_limb_t limb;
  __zorvn_random(&limb, 1);
  return limb;
}

// One call of a routine on operands of n limbs; returns what the call
// returned, so that the loop keeps it.
using Call = int64_t (*)(Operands &ops, mp_size_t n, mp_limb_t x, mp_limb_t y);

// x and y are below 2^63: the fused routine's multipliers, and the others'
// limb operand (mod_1 makes its divisor odd).
void run_linear(benchmark::State &state, Call call, double limit) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  Operands ops = random_operands(n);
  const mp_limb_t x = random_limb() >> 1, y = random_limb() >> 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(ops, n, x, y));
    benchmark::ClobberMemory();
  }
  // CPU seconds per (iterations·n / Hz) is cycles per limb.
  state.counters["cycles_per_limb"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n) / CORE_HZ,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["limit_cycles_per_limb"] = limit;
  state.counters["core_ghz"] = CORE_HZ * 1e-9;
}

struct Linear {
  const char *name;
  Call call;
  double limit;  // best cycles per limb this core allows; 0 where none is stated
};

// Shift counts other than 0 mod 8 so that no byte move can stand in.
constexpr uint32_t SHIFT = 13;

const Linear LINEAR[] = {
    {"add_n",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       return __zorvn_add_n(o.r.data(), o.a.data(), o.b.data(), n);
     },
     1.0},
    {"sub_n",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       return __zorvn_sub_n(o.r.data(), o.a.data(), o.b.data(), n);
     },
     1.0},
    {"add_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t) -> int64_t {
       return __zorvn_add_1(o.r.data(), o.a.data(), n, x);
     },
     0.0},
    {"sub_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t) -> int64_t {
       return __zorvn_sub_1(o.r.data(), o.a.data(), n, x);
     },
     0.0},
    {"mul_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t) -> int64_t {
       return __zorvn_mul_1(o.r.data(), o.a.data(), n, x);
     },
     1.0},
    {"addmul_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t) -> int64_t {
       return __zorvn_addmul_1(o.r.data(), o.a.data(), n, x);
     },
     1.0},
    {"addaddmul_1msb0",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t y) -> int64_t {
       return __zorvn_addaddmul_1msb0(o.r.data(), o.a.data(), o.b.data(), n, x, y);
     },
     2.0},
    // The fused routine's two-pass equivalent, for the ratio of the two.
    {"mul_1+addmul_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t y) -> int64_t {
       return __zorvn_mul_1(o.r.data(), o.a.data(), n, x) + __zorvn_addmul_1(o.r.data(), o.b.data(), n, y);
     },
     2.0},
    {"lshift",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       return __zorvn_lshift(o.r.data(), o.a.data(), n, SHIFT);
     },
     1.0},
    {"rshift",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       return __zorvn_rshift(o.r.data(), o.a.data(), n, SHIFT);
     },
     1.0},
    {"copyi",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       __zorvn_copyi(o.r.data(), o.a.data(), n);
       return 0;
     },
     0.125},
    // The C library's copy, for copyi to be measured against.
    {"memcpy",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t {
       std::memcpy(o.r.data(), o.a.data(), static_cast<size_t>(n) * sizeof(mp_limb_t));
       return 0;
     },
     0.125},
    {"cmp",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t { return __zorvn_cmp(o.a.data(), o.a.data(), n); },
     0.0},
    {"zero_p",
     [](Operands &o, mp_size_t n, mp_limb_t, mp_limb_t) -> int64_t { return __zorvn_zero_p(o.zero.data(), n); }, 0.0},
    {"mod_1",
     [](Operands &o, mp_size_t n, mp_limb_t x, mp_limb_t) -> int64_t {
       return static_cast<int64_t>(__zorvn_mod_1(o.a.data(), n, x | 1));
     },
     1.0},
};

// Every size to 9, then sizes around the powers of two and on to 1000, so
// that the tails of unrolled loops show.
const int64_t LINEAR_SIZES[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   12,  15,  16,  17,
                                24, 31, 32, 33, 48, 64, 100, 128, 250, 256, 500, 512, 1000};

using ToomFunction = void (*)(mp_ptr, mp_srcptr, mp_size_t, mp_srcptr, mp_size_t, mp_ptr);

void run_product(benchmark::State &state, ToomFunction mul, mp_size_t scratch_limbs) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  std::vector<mp_limb_t> a(n), b(n), product(2 * n), scratch(scratch_limbs);
  __zorvn_random(a.data(), n);
  __zorvn_random(b.data(), n);
  for (auto _ : state) {
    mul(product.data(), a.data(), n, b.data(), n, scratch.data());
    benchmark::ClobberMemory();
  }
}

struct Product {
  const char *name;
  ToomFunction mul;
  mp_size_t (*scratch)(mp_size_t n);  // what the reference product gives it
};

const Product PRODUCTS[] = {
    {"toom22_mul", __zorvn_toom22_mul, [](mp_size_t n) { return 2 * n + 128; }},
    {"toom33_mul", __zorvn_toom33_mul, [](mp_size_t n) { return 3 * n + 64; }},
    {"toom44_mul", __zorvn_toom44_mul, [](mp_size_t n) { return 3 * n + 64; }},
    {"toom6h_mul", __zorvn_toom6h_mul, [](mp_size_t n) { return 12 * (2 * n / 10) + 400; }},
};

// Around the library's thresholds: 22 limbs (Karatsuba) and 250 (6-way Toom).
const int64_t PRODUCT_SIZES[] = {16, 22, 32, 64, 128, 200, 250, 300, 500, 1000};

// The "min" of each repeated run, which bench/compare and bench/plot read.
double minimum(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

void register_all() {
  for (const Linear &routine : LINEAR) {
    auto *b = benchmark::RegisterBenchmark(routine.name, run_linear, routine.call, routine.limit);
    for (int64_t n : LINEAR_SIZES) b->Arg(n);
    b->ComputeStatistics("min", minimum);
  }
  for (const Product &product : PRODUCTS) {
    auto *b = benchmark::RegisterBenchmark(product.name, [product](benchmark::State &state) {
      run_product(state, product.mul, product.scratch(static_cast<mp_size_t>(state.range(0))));
    });
    for (int64_t n : PRODUCT_SIZES) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
  }
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_all();
  benchmark::AddCustomContext("core_ghz", std::to_string(CORE_HZ * 1e-9));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
