// The four Toom products against a plain schoolbook product, at sizes around
// the points where the library changes method, at the smallest sizes each
// splitting accepts, at odd sizes and at a few thousand limbs.  Each call runs
// between guard limbs, with the scratch area that the reference product gives
// it, and must leave its operands alone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"
#include "zorv.h"
#include "zorv/tuning.h"

namespace {

constexpr mp_size_t GUARD_LIMBS = 8;

struct Routine {
  const char *name;
  RefmpnToomMul mul;
};

const Routine ROUTINES[] = {
    {"toom22", __zorvn_toom22_mul},
    {"toom33", __zorvn_toom33_mul},
    {"toom44", __zorvn_toom44_mul},
    {"toom6h", __zorvn_toom6h_mul},
};

enum class Kind { random, ones, runs, ones_by_random };

// Operands of one kind; runs are long stretches of set and clear bits, which
// drive the carries and the signs of the evaluations to their extremes.
std::pair<Limbs, Limbs> operands(Kind kind, mp_size_t n, std::mt19937_64 &gen) {
  auto random = [&] {
    Limbs v(static_cast<size_t>(n));
    for (mp_limb_t &x : v) x = gen();
    return v;
  };
  auto runs = [&] {
    Limbs v(static_cast<size_t>(n), 0);
    bool set = gen() & 1;
    for (size_t bit = 0; bit < v.size() * 64;) {
      const size_t length = 1 + gen() % 200;
      for (size_t k = bit; k < bit + length && k < v.size() * 64; k++) {
        if (set) v[k / 64] |= mp_limb_t{1} << (k % 64);
      }
      bit += length;
      set = !set;
    }
    return v;
  };
  switch (kind) {
    case Kind::random: return {random(), random()};
    case Kind::ones: return {Limbs(static_cast<size_t>(n), ONES), Limbs(static_cast<size_t>(n), ONES)};
    case Kind::runs: return {runs(), runs()};
    case Kind::ones_by_random: return {Limbs(static_cast<size_t>(n), ONES), random()};
  }
  return {};
}

// Runs one product with guards around the result and the scratch area and
// checks the product, the guards and the operands.
void check_product(const Routine &routine, const Limbs &a, const Limbs &b) {
  const auto n = static_cast<mp_size_t>(a.size());
  // The scratch area that the reference product passes.
  const mp_size_t scratch_limbs = refmpn_toom_scratch(routine.mul, n);
  Limbs result(static_cast<size_t>(2 * n + 2 * GUARD_LIMBS), GUARD);
  Limbs scratch(static_cast<size_t>(scratch_limbs + 2 * GUARD_LIMBS), GUARD);
  const Limbs a_copy = a, b_copy = b;

  routine.mul(result.data() + GUARD_LIMBS, a.data(), n, b.data(), n, scratch.data() + GUARD_LIMBS);

  const Limbs product(result.begin() + GUARD_LIMBS, result.end() - GUARD_LIMBS);
  ASSERT_EQ(product, oracle::mul(a, b));
  for (mp_size_t i = 0; i < GUARD_LIMBS; i++) {
    ASSERT_EQ(result[i], GUARD) << "below the result";
    ASSERT_EQ(result[2 * n + GUARD_LIMBS + i], GUARD) << "above the result";
    ASSERT_EQ(scratch[i], GUARD) << "below the scratch area";
    ASSERT_EQ(scratch[scratch_limbs + GUARD_LIMBS + i], GUARD) << "above the scratch area";
  }
  ASSERT_EQ(a, a_copy);
  ASSERT_EQ(b, b_copy);
}

// Sizes that put a product, or the pieces of its first splitting, on both
// sides of a change of method: the library's schoolbook and 6-way limits
// (zorv/tuning.h); the reference product's limits between its methods
// (refmpn.h); the smallest sizes that 2, 3, 4 and 6 pieces accept (2, 5, 10,
// 26); 6-way pieces just below and at the 6-way limit; and sizes that leave a
// short top piece.
std::vector<mp_size_t> sizes() {
  using zorv::KARATSUBA_THRESHOLD, zorv::TOOM6_THRESHOLD;
  std::vector<mp_size_t> sizes = {1,  2,  3,  4,  5,  6,   7,   9,   10,  11,  25,  26,  27,  37,  43,
                                  44, 45, 63, 64, 65, 101, 499, 500, 501, 743, 744, 745, 997, 1500};
  for (const mp_size_t threshold :
       {KARATSUBA_THRESHOLD, TOOM6_THRESHOLD, MUL_TOOM22_THRESHOLD, MUL_TOOM33_THRESHOLD, MUL_TOOM44_THRESHOLD})
    sizes.insert(sizes.end(), {threshold - 1, threshold, threshold + 1});
  sizes.insert(sizes.end(), {6 * (TOOM6_THRESHOLD - 1) - 4, 6 * (TOOM6_THRESHOLD - 1), 6 * TOOM6_THRESHOLD - 5});
  return sizes;
}

TEST(Toom, MatchesSchoolbookAtEverySize) {
  std::mt19937_64 gen(20240611);
  for (const Routine &routine : ROUTINES) {
    for (mp_size_t n : sizes()) {
      for (Kind kind : {Kind::random, Kind::ones, Kind::runs, Kind::ones_by_random}) {
        SCOPED_TRACE(testing::Message() << routine.name << " n=" << n << " kind=" << static_cast<int>(kind));
        const auto [a, b] = operands(kind, n, gen);
        check_product(routine, a, b);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// A few thousand limbs: two levels of splitting below the exported step.
TEST(Toom, MatchesSchoolbookAtThousandsOfLimbs) {
  std::mt19937_64 gen(7);
  for (const Routine &routine : ROUTINES) {
    for (mp_size_t n : {2001, 3073}) {
      for (Kind kind : {Kind::random, Kind::ones}) {
        SCOPED_TRACE(testing::Message() << routine.name << " n=" << n << " kind=" << static_cast<int>(kind));
        const auto [a, b] = operands(kind, n, gen);
        check_product(routine, a, b);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(Toom, ZeroLengthWritesNothing) {
  for (const Routine &routine : ROUTINES) {
    mp_limb_t result = GUARD, scratch = GUARD;
    const mp_limb_t operand = 1;
    routine.mul(&result, &operand, 0, &operand, 0, &scratch);
    EXPECT_EQ(result, GUARD) << routine.name;
  }
}

TEST(ToomDeathTest, UnequalLengthsFail) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Routine &routine : ROUTINES) {
    Limbs a(4, 1), b(3, 1), result(8), scratch(512);
    EXPECT_DEATH(routine.mul(result.data(), a.data(), 4, b.data(), 3, scratch.data()),
                 "zorv assertion failed: an == bn\n")
        << routine.name;
  }
}

}  // namespace
