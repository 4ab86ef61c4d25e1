// The fused {a, n}·u + {b, n}·v against the two-pass __zorvn_mul_1 followed
// by __zorvn_addmul_1 on the same operands.
#include <benchmark/benchmark.h>

#include <vector>

#include "zorv.h"

namespace {

// Both benchmarks draw random operands through make_operands and count n items per iteration, so
// their rates compare directly at equal sizes.
struct Operands {
  std::vector<mp_limb_t> a, b, r;
  mp_limb_t u, v;
};

Operands make_operands(mp_size_t n) {
  Operands ops{std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), 0, 0};
  __zorvn_random(ops.a.data(), n);
  __zorvn_random(ops.b.data(), n);
  mp_limb_t uv[2];
  __zorvn_random(uv, 2);
  // Dropping the low bit leaves u and v below 2^63, so u + v < 2^64 and the sum of both products
  // fits in n + 1 limbs.
  ops.u = uv[0] >> 1;
  ops.v = uv[1] >> 1;
  return ops;
}

void BM_fused(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  Operands ops = make_operands(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(__zorvn_addaddmul_1msb0(ops.r.data(), ops.a.data(), ops.b.data(), n, ops.u, ops.v));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_two_pass(benchmark::State &state) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  Operands ops = make_operands(n);
  for (auto _ : state) {
    mp_limb_t high = __zorvn_mul_1(ops.r.data(), ops.a.data(), n, ops.u);
    // Must follow mul_1, which overwrites r with the product this pass adds to; the two high limbs
    // sum without wrapping given the bound on u + v.
    high += __zorvn_addmul_1(ops.r.data(), ops.b.data(), n, ops.v);
    benchmark::DoNotOptimize(high);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_fused)->Arg(1)->Arg(8)->Arg(33)->Arg(1000);
BENCHMARK(BM_two_pass)->Arg(1)->Arg(8)->Arg(33)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
