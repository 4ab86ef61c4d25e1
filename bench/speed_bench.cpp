// The speed of the library's checked linear limb routines, in core cycles
// per limb (the products are timed by toom_bench and openssl_bench).
//
// The program measures the core clock right before each benchmark
// (bench/measure.h).  Each linear routine's counter "cycles_per_limb" is
// then its CPU time per call times that clock over the size, and
// "limit_cycles_per_limb" is what the core can do at best (0 where no limit
// is stated), which bench/plot draws as a line.  Every figure is of one
// process, so run the program with --benchmark_repetitions and read the
// "min" rows (bench/compare and bench/plot do).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/measure.h"
#include "zorv.h"

namespace {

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
  const double hz = measure::core_hz();
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(ops, n, x, y));
    benchmark::ClobberMemory();
  }
  state.counters["cycles_per_limb"] = measure::cycles_per(state, static_cast<double>(n), hz);
  state.counters["limit_cycles_per_limb"] = limit;
  state.counters["core_ghz"] = hz * 1e-9;
}

struct Linear {
  const char *name;
  Call call;
  double limit;  // best cycles per limb this core allows; 0 where none is stated
};

// Shift counts other than 0 mod 8 so that no byte move can stand in.
constexpr uint32_t SHIFT = 13;

// A row of the table: the routine's name, its call on the operands o of n
// limbs with the limbs x and y at hand, and its limit.
#define ZORV_LINEAR(name, call, limit)                                                               \
  {                                                                                                  \
    name,                                                                                            \
        []([[maybe_unused]] Operands &o, [[maybe_unused]] mp_size_t n, [[maybe_unused]] mp_limb_t x, \
           [[maybe_unused]] mp_limb_t y) -> int64_t { return static_cast<int64_t>(call); },          \
        limit                                                                                        \
  }

const Linear LINEAR[] = {
    ZORV_LINEAR("add_n", __zorvn_add_n(o.r.data(), o.a.data(), o.b.data(), n), 1.0),
    ZORV_LINEAR("sub_n", __zorvn_sub_n(o.r.data(), o.a.data(), o.b.data(), n), 1.0),
    ZORV_LINEAR("add_1", __zorvn_add_1(o.r.data(), o.a.data(), n, x), 0.0),
    ZORV_LINEAR("sub_1", __zorvn_sub_1(o.r.data(), o.a.data(), n, x), 0.0),
    ZORV_LINEAR("mul_1", __zorvn_mul_1(o.r.data(), o.a.data(), n, x), 1.0),
    ZORV_LINEAR("addmul_1", __zorvn_addmul_1(o.r.data(), o.a.data(), n, x), 1.0),
    ZORV_LINEAR("addaddmul_1msb0", __zorvn_addaddmul_1msb0(o.r.data(), o.a.data(), o.b.data(), n, x, y), 2.0),
    // The fused routine's two-pass equivalent, for the ratio of the two.
    ZORV_LINEAR("mul_1+addmul_1",
                __zorvn_mul_1(o.r.data(), o.a.data(), n, x) + __zorvn_addmul_1(o.r.data(), o.b.data(), n, y), 2.0),
    ZORV_LINEAR("lshift", __zorvn_lshift(o.r.data(), o.a.data(), n, SHIFT), 1.0),
    ZORV_LINEAR("rshift", __zorvn_rshift(o.r.data(), o.a.data(), n, SHIFT), 1.0),
    ZORV_LINEAR("copyi", (__zorvn_copyi(o.r.data(), o.a.data(), n), 0), 0.125),
    // The C library's copy, for copyi to be measured against.
    ZORV_LINEAR("memcpy", (std::memcpy(o.r.data(), o.a.data(), static_cast<size_t>(n) * sizeof(mp_limb_t)), 0), 0.125),
    ZORV_LINEAR("cmp", __zorvn_cmp(o.a.data(), o.a.data(), n), 0.0),
    ZORV_LINEAR("zero_p", __zorvn_zero_p(o.zero.data(), n), 0.0),
    ZORV_LINEAR("mod_1", __zorvn_mod_1(o.a.data(), n, x | 1), 1.0),
};

#undef ZORV_LINEAR

// Every size to 9, then sizes around the powers of two and on to 1000, so
// that the tails of unrolled loops show.
const int64_t LINEAR_SIZES[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   12,  15,  16,  17,
                                24, 31, 32, 33, 48, 64, 100, 128, 250, 256, 500, 512, 1000};

void register_all() {
  for (const Linear &routine : LINEAR) {
    auto *b = benchmark::RegisterBenchmark(routine.name, run_linear, routine.call, routine.limit);
    measure::at_sizes(b, LINEAR_SIZES);
  }
}

}  // namespace

int main(int argc, char **argv) { return measure::run(argc, argv, register_all); }
