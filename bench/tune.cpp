// Measures the operand sizes at which the products should change method and
// prints them as the lines of zorv/tuning.h.
//
//   build/bench/tune [--verbose]
//
// It is built from the library's sources with the thresholds as variables
// (ZORV_TUNE), which it sets as it goes.  Each method is timed through the
// exported routine that takes one step of it and multiplies the pieces by
// the methods chosen so far (the base case alone at first).  Karatsuba is
// raced against the base case, then the 6-way splitting against Karatsuba,
// from the smallest size that the newcomer splits upward; it takes over from
// the first size at which it is faster there and at the next two sizes
// timed.  Then the 3- and 4-way splittings, which the library leaves out,
// are raced against the methods chosen, and the program reports by how much
// at best either would have been faster at three sizes in a row.
//
// Every time is the fastest of 21 runs, the two methods taking turns so that
// other load on the machine falls on both alike; each run repeats the
// product for half a millisecond or more.  --verbose prints every time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "internal.h"
#include "tuning.h"
#include "zorv.h"

namespace zorv {

// The base case alone until the program sets a threshold.
mp_size_t KARATSUBA_THRESHOLD = INT32_MAX, TOOM6_THRESHOLD = INT32_MAX;

}  // namespace zorv

namespace {

using Product = void (*)(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);

struct Method {
  const char *name;
  Product product;  // one step of the method
  mp_size_t least;  // the smallest size that it splits
};

template <void (*toom)(mp_ptr, mp_srcptr, mp_size_t, mp_srcptr, mp_size_t, mp_ptr)>
void toom_step(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  toom(rp, ap, n, bp, n, nullptr);
}

const Method BASECASE = {"base case", zorv::mul_basecase, 1};
const Method KARATSUBA = {"Karatsuba", toom_step<__zorvn_toom22_mul>, 2};
const Method TOOM3 = {"3-way", toom_step<__zorvn_toom33_mul>, 5};
const Method TOOM4 = {"4-way", toom_step<__zorvn_toom44_mul>, 10};
const Method TOOM6 = {"6-way", toom_step<__zorvn_toom6h_mul>, 26};

// The largest sizes raced: each threshold is well below its limit on the
// processors measured so far.
constexpr mp_size_t KARATSUBA_MOST = 200, TOOM_MOST = 3000;

constexpr int RUNS = 21;
constexpr double RUN_SECONDS = 5e-4;
// Sizes in a row at which a method must be the faster to take over.
constexpr int WINS_TO_TAKE_OVER = 3;

struct Operands {
  std::vector<mp_limb_t> a, b, product;
};

Operands random_operands(mp_size_t n, std::mt19937_64 &random) {
  Operands ops{std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(n), std::vector<mp_limb_t>(2 * n)};
  for (mp_limb_t &limb : ops.a) limb = random();
  for (mp_limb_t &limb : ops.b) limb = random();
  return ops;
}

// Seconds per product over calls products of size n.
double time_calls(Product product, Operands &ops, mp_size_t n, long calls) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; i++) product(ops.product.data(), ops.a.data(), ops.b.data(), n);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(calls);
}

struct Times {
  double first, second;  // seconds per product, the fastest of the runs
};

Times race(const Method &first, const Method &second, mp_size_t n, std::mt19937_64 &random) {
  Operands ops = random_operands(n, random);
  const double once = std::max(time_calls(first.product, ops, n, 1), time_calls(second.product, ops, n, 1));
  const long calls = std::max(1L, static_cast<long>(RUN_SECONDS / std::max(once, 1e-9)));
  Times best{1e9, 1e9};
  for (int run = 0; run < RUNS; run++) {
    best.first = std::min(best.first, time_calls(first.product, ops, n, calls));
    best.second = std::min(best.second, time_calls(second.product, ops, n, calls));
  }
  return best;
}

// Every size up to 64, then steps of about 3%.
mp_size_t next_size(mp_size_t n) { return n < 64 ? n + 1 : n + n / 32; }

void print_header(const char *first, const char *second) {
  std::printf("\n%-8s %12s %12s  (microseconds)\n", "limbs", first, second);
}

void print_times(mp_size_t n, Times times) {
  std::printf("%-8d %12.3f %12.3f\n", n, times.first * 1e6, times.second * 1e6);
}

// The size from which candidate is faster than current, or 0 where it is
// not within [from, most].
mp_size_t crossover(const Method &current, const Method &candidate, mp_size_t from, mp_size_t most, bool verbose,
                    std::mt19937_64 &random) {
  if (verbose) print_header(current.name, candidate.name);
  int wins = 0;
  mp_size_t first_win = 0;
  for (mp_size_t n = std::max(from, candidate.least); n <= most; n = next_size(n)) {
    const Times times = race(current, candidate, n, random);
    if (verbose) print_times(n, times);
    if (times.second >= times.first) {
      wins = 0;
    } else if (wins++ == 0) {
      first_win = n;
    }
    if (wins == WINS_TO_TAKE_OVER) return first_win;
  }
  return 0;
}

// The largest gain of candidate over the methods chosen that holds at three
// sizes in a row, from its smallest size to most: (chosen time) / (its
// time) - 1, the least of the three, and the first of the sizes.
struct Gain {
  double ratio;
  mp_size_t size;
};

Gain best_gain(const Method &candidate, mp_size_t most, bool verbose, std::mt19937_64 &random) {
  if (verbose) print_header("chosen", candidate.name);
  std::vector<Gain> gains;
  for (mp_size_t n = std::max(zorv::KARATSUBA_THRESHOLD, candidate.least); n <= most; n = next_size(n)) {
    const Method &chosen = n < zorv::TOOM6_THRESHOLD ? KARATSUBA : TOOM6;
    const Times times = race(chosen, candidate, n, random);
    if (verbose) print_times(n, times);
    gains.push_back({times.first / times.second - 1, n});
  }
  Gain best{-1, 0};
  for (size_t i = 0; i + WINS_TO_TAKE_OVER <= gains.size(); i++) {
    double held = gains[i].ratio;
    for (int k = 1; k < WINS_TO_TAKE_OVER; k++) held = std::min(held, gains[i + k].ratio);
    if (held > best.ratio) best = {held, gains[i].size};
  }
  return best;
}

// The processor's name as the system gives it, where it does.
std::string processor_name() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown processor";
}

}  // namespace

int main(int argc, char **argv) {
  const bool verbose = argc == 2 && std::strcmp(argv[1], "--verbose") == 0;
  if (argc > 2 || (argc == 2 && !verbose)) {
    std::fprintf(stderr, "usage: tune [--verbose]\n");
    return 2;
  }
  std::mt19937_64 random(1);
  zorv::KARATSUBA_THRESHOLD = crossover(BASECASE, KARATSUBA, 1, KARATSUBA_MOST, verbose, random);
  if (zorv::KARATSUBA_THRESHOLD == 0) {
    std::fprintf(stderr, "tune: Karatsuba is never faster than the base case up to %d limbs\n", KARATSUBA_MOST);
    return 1;
  }
  zorv::TOOM6_THRESHOLD = crossover(KARATSUBA, TOOM6, zorv::KARATSUBA_THRESHOLD, TOOM_MOST, verbose, random);
  if (zorv::TOOM6_THRESHOLD == 0) {
    std::fprintf(stderr, "tune: the 6-way splitting is never faster than Karatsuba up to %d limbs\n", TOOM_MOST);
    return 1;
  }
  const Gain gain3 = best_gain(TOOM3, TOOM_MOST, verbose, random);
  const Gain gain4 = best_gain(TOOM4, TOOM_MOST, verbose, random);

  std::printf("// bench/tune on an %s:\n", processor_name().c_str());
  std::printf("constexpr mp_size_t KARATSUBA_THRESHOLD = %d;\n", zorv::KARATSUBA_THRESHOLD);
  std::printf("constexpr mp_size_t TOOM6_THRESHOLD = %d;\n", zorv::TOOM6_THRESHOLD);
  std::printf("// The 3-way splitting at best %.1f%% faster (from %d limbs), the 4-way %.1f%% (from %d limbs).\n",
              100 * gain3.ratio, gain3.size, 100 * gain4.ratio, gain4.size);
  return 0;
}
