// The time of one case of the checks (check/limb_checks.h): every placement
// of the case, each with its copies, its call, its comparison with the
// oracle and its checks of the memory around the result, for the routines
// of several families at 10 to 10000 limbs.  Its rate, cases per second,
// is how much a soak checks; the time of the routine alone at the same
// size is beside it (routine/...), for the share of a case that the
// routine under check takes.  Two builds of the checks compare with
// ZORV_BENCH_IN_BUILD=bench/case_bench bench/compare BEFORE AFTER.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "check/limb_checks.h"
#include "zorv.h"

namespace {

// Two operands of uniform limbs, a multiplier below 2^63 and a divisor.
struct Operands {
  std::vector<mp_limb_t> a, b, r;
  mp_limb_t u, v, d;
};

Operands operands(mp_size_t n) {
  std::mt19937_64 gen(static_cast<uint64_t>(n));
  Operands o{std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(2 * n), 0, 0, 0};
  for (mp_size_t i = 0; i < n; i++) o.a[i] = gen(), o.b[i] = gen();
  o.u = gen() >> 1;
  o.v = gen() >> 1;
  o.d = gen() | 1;
  return o;
}

// Runs a case or the routine alone, in cases (or calls) per second.
template <typename Run>
void run(benchmark::State &state, Run one) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  Operands o = operands(n);
  int32_t test = 0;
  for (auto _ : state) {
    one(o, n, test++);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void check_add_n_case(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { check_add_n(test, o.a.data(), o.b.data(), n); });
}
void check_mul_1_case(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { check_mul_1(test, o.a.data(), n, o.u, 1 + test % n); });
}
void check_addmul_1_case(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { check_addmul_1(test, o.a.data(), o.b.data(), n, o.v); });
}
void check_addaddmul_1msb0_case(benchmark::State &state) {
  run(state,
      [](Operands &o, mp_size_t n, int32_t test) { check_addaddmul_1msb0(test, o.a.data(), o.b.data(), n, o.u, o.v); });
}
void check_lshift_case(benchmark::State &state) {
  run(state,
      [](Operands &o, mp_size_t n, int32_t test) { check_lshift(test, o.a.data(), n, 1 + test % 63, 1 + test % n); });
}
void check_mod_1_case(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { check_mod_1(test, o.a.data(), n, o.d); });
}
void check_toom22_mul_case(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { check_toom22_mul(test, o.a.data(), o.b.data(), n); });
}

void add_n_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t) { __zorvn_add_n(o.r.data(), o.a.data(), o.b.data(), n); });
}
void mul_1_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t) { __zorvn_mul_1(o.r.data(), o.a.data(), n, o.u); });
}
void addmul_1_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t) { __zorvn_addmul_1(o.r.data(), o.b.data(), n, o.v); });
}
void addaddmul_1msb0_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t) {
    __zorvn_addaddmul_1msb0(o.r.data(), o.a.data(), o.b.data(), n, o.u, o.v);
  });
}
void lshift_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t test) { __zorvn_lshift(o.r.data(), o.a.data(), n, 1 + test % 63); });
}
void mod_1_alone(benchmark::State &state) {
  run(state, [](Operands &o, mp_size_t n, int32_t) { benchmark::DoNotOptimize(__zorvn_mod_1(o.a.data(), n, o.d)); });
}
void toom22_mul_alone(benchmark::State &state) {
  run(state,
      [](Operands &o, mp_size_t n, int32_t) { __zorvn_toom22_mul(o.r.data(), o.a.data(), n, o.b.data(), n, nullptr); });
}

void sizes(benchmark::internal::Benchmark *b) {
  for (const int64_t n : {10, 100, 1000, 10000}) b->Arg(n);
}

}  // namespace

BENCHMARK(check_add_n_case)->Name("case/add_n")->Apply(sizes);
BENCHMARK(check_mul_1_case)->Name("case/mul_1")->Apply(sizes);
BENCHMARK(check_addmul_1_case)->Name("case/addmul_1")->Apply(sizes);
BENCHMARK(check_addaddmul_1msb0_case)->Name("case/addaddmul_1msb0")->Apply(sizes);
BENCHMARK(check_lshift_case)->Name("case/lshift")->Apply(sizes);
BENCHMARK(check_mod_1_case)->Name("case/mod_1")->Apply(sizes);
BENCHMARK(check_toom22_mul_case)->Name("case/toom22_mul")->Apply(sizes);
BENCHMARK(add_n_alone)->Name("routine/add_n")->Apply(sizes);
BENCHMARK(mul_1_alone)->Name("routine/mul_1")->Apply(sizes);
BENCHMARK(addmul_1_alone)->Name("routine/addmul_1")->Apply(sizes);
BENCHMARK(addaddmul_1msb0_alone)->Name("routine/addaddmul_1msb0")->Apply(sizes);
BENCHMARK(lshift_alone)->Name("routine/lshift")->Apply(sizes);
BENCHMARK(mod_1_alone)->Name("routine/mod_1")->Apply(sizes);
BENCHMARK(toom22_mul_alone)->Name("routine/toom22_mul")->Apply(sizes);

BENCHMARK_MAIN();
