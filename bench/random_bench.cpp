// The random generators: the check's 10000 cases as it draws them, the
// Mersenne Twister's draws through the function table and as runs, and the
// seeding of each case of zorv-check.
#include <benchmark/benchmark.h>

#include <vector>

#include "check/cases.h"
#include "check/draws.h"
#include "support/misc.h"
#include "zorv.h"

namespace {

void BM_check_cases(benchmark::State &state) {
  zorv_randstate_t rands;
  __zorv_randinit_default(rands);
  mpz_t scratch, op1, op2;
  __zorvz_inits(scratch, op1, op2, nullptr);
  for (auto _ : state) {
    for (int32_t i = 0; i < ADDADDMUL_CASES; i++)
      benchmark::DoNotOptimize(draw_addaddmul_case(rands, scratch, op1, op2));
  }
  state.SetItemsProcessed(state.iterations() * ADDADDMUL_CASES);
  __zorvz_clears(scratch, op1, op2, nullptr);
  __zorv_randclear(rands);
}

// A vector of range(0) limbs through the state's get function.
void BM_get(benchmark::State &state) {
  zorv_randstate_t rands;
  __zorv_randinit_default(rands);
  std::vector<mp_limb_t> limbs(state.range(0));
  for (auto _ : state) {
    rands->fns->get(rands, limbs.data(), static_cast<mp_bitcnt_t>(limbs.size() * 64));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  __zorv_randclear(rands);
}

void BM_rrandomb(benchmark::State &state) {
  zorv_randstate_t rands;
  __zorv_randinit_default(rands);
  mpz_t z;
  __zorvz_init(z);
  for (auto _ : state) {
    __zorvz_rrandomb(z, rands, static_cast<mp_bitcnt_t>(state.range(0)));
    benchmark::ClobberMemory();
  }
  __zorvz_clear(z);
  __zorv_randclear(rands);
}

// seed_case for a seed of range(0) limbs, then the first limb of the case,
// whose draw makes the generator's first block of outputs.
void BM_seed_case(benchmark::State &state) {
  zorv_randstate_t rands;
  __zorv_randinit_default(rands);
  const std::vector<mp_limb_t> seed_limbs(state.range(0), 0x9e3779b97f4a7c15);
  mpz_t seed;
  mpz_init_set_n(seed, seed_limbs.data(), static_cast<mp_size_t>(seed_limbs.size()));
  int32_t test = 0;
  mp_limb_t limb;
  for (auto _ : state) {
    seed_case(rands, seed, test++);
    rands->fns->get(rands, &limb, 64);
    benchmark::DoNotOptimize(limb);
  }
  state.SetItemsProcessed(state.iterations());
  __zorvz_clear(seed);
  __zorv_randclear(rands);
}

BENCHMARK(BM_check_cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_seed_case)->Arg(1)->Arg(4);
BENCHMARK(BM_get)->Arg(1)->Arg(33)->Arg(1000);
BENCHMARK(BM_rrandomb)->Arg(63)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
