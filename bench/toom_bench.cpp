// The reference product refmpn_mul at 10000 and 20000 limbs, where it hands
// the whole product to the library's 4-way and 6-way Toom routines: its time
// should grow clearly slower than the square of the size (the ratio of the
// two is the figure to watch; a quadratic product gives 4).  Then each Toom
// routine at both sizes and at the low ends of its range, with the scratch
// area that the reference product gives it.
#include <benchmark/benchmark.h>

#include <vector>

#include "refmpn/refmpn.h"
#include "zorv.h"

namespace {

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
  state.SetComplexityN(n);
}

void BM_refmpn_mul(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  std::vector<mp_limb_t> a(n), b(n), product(2 * n);
  __zorvn_random(a.data(), n);
  __zorvn_random(b.data(), n);
  for (auto _ : state) {
    refmpn_mul(product.data(), a.data(), n, b.data(), n);
    benchmark::ClobberMemory();
  }
}

void BM_toom22(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  run_product(state, __zorvn_toom22_mul, 2 * n + 128);
}

void BM_toom33(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  run_product(state, __zorvn_toom33_mul, 3 * n + 64);
}

void BM_toom44(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  run_product(state, __zorvn_toom44_mul, 3 * n + 64);
}

void BM_toom6h(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  run_product(state, __zorvn_toom6h_mul, 12 * (2 * n / 10) + 400);
}

}  // namespace

BENCHMARK(BM_refmpn_mul)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_toom22)->Arg(114)->Arg(335)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_toom33)->Arg(336)->Arg(429)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_toom44)->Arg(430)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_toom6h)->Arg(11520)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every product around the library's thresholds (zorv/tuning.h: Karatsuba
// from 28 limbs, 6-way Toom from 211), where the base case and the limb
// routines of the evaluations carry most of the time.
#define ZORV_THRESHOLD_SIZES \
  Arg(16)->Arg(28)->Arg(32)->Arg(64)->Arg(128)->Arg(200)->Arg(211)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_toom22)->ZORV_THRESHOLD_SIZES;
BENCHMARK(BM_toom33)->ZORV_THRESHOLD_SIZES;
BENCHMARK(BM_toom44)->ZORV_THRESHOLD_SIZES;
BENCHMARK(BM_toom6h)->ZORV_THRESHOLD_SIZES;

BENCHMARK_MAIN();
