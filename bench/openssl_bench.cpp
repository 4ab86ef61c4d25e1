// The library's products against OpenSSL's BN_mul on the same n×n operands,
// in one process: each of the four exported Toom routines and BN_mul at
// sizes from 4 to 10000 limbs.  At the end the program prints, for each
// size, the fastest of the four as a ratio to BN_mul, with the goal for that
// size; with --benchmark_repetitions the ratio is of the "min" rows.  Each
// routine's counter "cycles_per_limb_product" is its time in core cycles
// (bench/measure.h) over n².
//
// Built where OpenSSL's libcrypto is at hand (Debian: libssl-dev); nothing
// else in the project links it.  Before it times a size, each benchmark
// checks that its product equals BN_mul's.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "zorv.h"

namespace {

using ToomFunction = void (*)(mp_ptr, mp_srcptr, mp_size_t, mp_srcptr, mp_size_t, mp_ptr);

struct Routine {
  const char *name;
  ToomFunction mul;
};

const Routine ROUTINES[] = {
    {"toom22_mul", __zorvn_toom22_mul},
    {"toom33_mul", __zorvn_toom33_mul},
    {"toom44_mul", __zorvn_toom44_mul},
    {"toom6h_mul", __zorvn_toom6h_mul},
};

const int64_t SIZES[] = {4, 5, 6, 7, 8, 16, 32, 64, 100, 200, 500, 1000, 3000, 10000};

// The goal for the fastest routine's time as a fraction of BN_mul's.
double goal(int64_t n) {
  if (n <= 8) return 1.0;
  if (n <= 500) return 0.67;
  if (n <= 1000) return 0.5;
  if (n <= 3000) return 0.4;
  return 0.25;
}

// Operands of n limbs and their BIGNUM twins (limbs are little-endian
// 64-bit words, so the bytes of the vector are the number's).
struct Operands {
  std::vector<mp_limb_t> a, b;
  BIGNUM *big_a, *big_b, *big_product;
  BN_CTX *context;
};

Operands make_operands(int64_t n) {
  Operands ops{std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), BN_new(), BN_new(), BN_new(), BN_CTX_new()};
  __zorvn_random(ops.a.data(), static_cast<mp_size_t>(n));
  __zorvn_random(ops.b.data(), static_cast<mp_size_t>(n));
  const int bytes = static_cast<int>(n * sizeof(mp_limb_t));
  BN_lebin2bn(reinterpret_cast<const unsigned char *>(ops.a.data()), bytes, ops.big_a);
  BN_lebin2bn(reinterpret_cast<const unsigned char *>(ops.b.data()), bytes, ops.big_b);
  return ops;
}

void free_operands(Operands &ops) {
  BN_free(ops.big_a);
  BN_free(ops.big_b);
  BN_free(ops.big_product);
  BN_CTX_free(ops.context);
}

void BM_BN_mul(benchmark::State &state) {
  Operands ops = make_operands(state.range(0));
  for (auto _ : state) {
    BN_mul(ops.big_product, ops.big_a, ops.big_b, ops.context);
    benchmark::ClobberMemory();
  }
  free_operands(ops);
}

void BM_toom(benchmark::State &state, ToomFunction mul) {
  const int64_t n = state.range(0);
  Operands ops = make_operands(n);
  std::vector<mp_limb_t> product(2 * n), expected(2 * n);
  const auto size = static_cast<mp_size_t>(n);
  mul(product.data(), ops.a.data(), size, ops.b.data(), size, nullptr);
  BN_mul(ops.big_product, ops.big_a, ops.big_b, ops.context);
  BN_bn2lebinpad(ops.big_product, reinterpret_cast<unsigned char *>(expected.data()),
                 static_cast<int>(expected.size() * sizeof(mp_limb_t)));
  if (product != expected) state.SkipWithError("the product differs from BN_mul's");
  const double hz = measure::core_hz();
  for (auto _ : state) {
    mul(product.data(), ops.a.data(), size, ops.b.data(), size, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["cycles_per_limb_product"] = measure::cycles_per(state, static_cast<double>(n * n), hz);
  free_operands(ops);
}

// The console's rows as usual, then the table of ratios: the fastest
// routine's CPU time over BN_mul's at each size, from the "min" rows where
// the runs were repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min")) continue;
      const std::string name = run.run_name.str();
      const size_t slash = name.rfind('/');
      const std::string routine = name.substr(0, slash);
      const int64_t n = std::stoll(name.substr(slash + 1));
      double &best = (routine == "BN_mul" ? bn_mul_ : fastest_)[n];
      const double seconds = run.GetAdjustedCPUTime();
      if (best == 0 || seconds < best) best = seconds;
      if (routine != "BN_mul" && seconds <= fastest_[n]) fastest_name_[n] = routine;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-8s %-12s %8s %5s\n", "limbs", "fastest", "/BN_mul", "goal");
    for (const auto &[n, seconds] : fastest_) {
      if (bn_mul_.count(n) == 0) continue;
      const double ratio = seconds / bn_mul_[n];
      std::printf("%-8lld %-12s %8.2f %5.2f%s\n", static_cast<long long>(n), fastest_name_[n].c_str(), ratio, goal(n),
                  ratio <= goal(n) ? "" : "  over the goal");
    }
  }

 private:
  std::map<int64_t, double> bn_mul_, fastest_;
  std::map<int64_t, std::string> fastest_name_;
};

void register_all() {
  auto *bn_mul = benchmark::RegisterBenchmark("BN_mul", BM_BN_mul);
  measure::at_sizes(bn_mul, SIZES);
  for (const Routine &routine : ROUTINES) {
    auto *b = benchmark::RegisterBenchmark(routine.name, BM_toom, routine.mul);
    measure::at_sizes(b, SIZES);
  }
}

}  // namespace

int main(int argc, char **argv) {
  RatioReporter reporter;
  return measure::run(argc, argv, register_all, &reporter);
}
