// The products' base case (zorv/basecase.cpp) in core cycles per limb
// product, beside the base case that it replaced: a row of the library's
// mul_1 and then a row of addmul_1 for every other limb of bp.  Built from
// the library's sources, since the base case is not exported.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/measure.h"
#include "internal.h"
#include "zorv.h"

namespace {

using Product = void (*)(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);

void rows_of_mul_1(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  rp[n] = __zorvn_mul_1(rp, ap, n, bp[0]);
  for (mp_size_t j = 1; j < n; j++) rp[n + j] = __zorvn_addmul_1(rp + j, ap, n, bp[j]);
}

void run_product(benchmark::State &state, Product product) {
  const auto n = static_cast<mp_size_t>(state.range(0));
  std::vector<mp_limb_t> a(n), b(n), r(2 * n);
  __zorvn_random(a.data(), n);
  __zorvn_random(b.data(), n);
  const double hz = measure::core_hz();
  for (auto _ : state) {
    product(r.data(), a.data(), b.data(), n);
    benchmark::ClobberMemory();
  }
  state.counters["cycles_per_limb_product"] = measure::cycles_per(state, static_cast<double>(n) * n, hz);
}

const int64_t SIZES[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 24, 32, 48, 64};

void register_all() {
  const struct {
    const char *name;
    Product product;
  } products[] = {{"mul_basecase", zorv::mul_basecase}, {"rows_of_mul_1", rows_of_mul_1}};
  for (const auto &product : products) {
    auto *b = benchmark::RegisterBenchmark(product.name, run_product, product.product);
    measure::at_sizes(b, SIZES);
  }
}

}  // namespace

int main(int argc, char **argv) { return measure::run(argc, argv, register_all); }
