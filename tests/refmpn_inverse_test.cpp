// The reference reciprocal against binary long division and against its
// defining inequality, the 2-adic inverse by x·u = 1 modulo B^n, and the
// Montgomery reduction against a multiplier built from a 2-adic inverse
// found by Newton steps on 128-bit schoolbook arithmetic.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"
#include "tests/toom_fault.h"

namespace {

using oracle::less;
using oracle::with_guard;

// floor(n / d) for nonzero d, one bit at a time.
Limbs long_division(const Limbs &n, const Limbs &d) {
  Limbs q(n.size(), 0), r(d.size() + 1, 0);
  for (size_t bit = 64 * n.size(); bit-- > 0;) {
    r = oracle::low(oracle::shift_left(r, 1), d.size() + 1);
    r[0] |= oracle::bit(n, bit) ? 1 : 0;
    if (!less(r, d)) {
      r = oracle::low(oracle::sub(r, d), d.size() + 1);
      q[bit / 64] |= mp_limb_t{1} << (bit % 64);
    }
  }
  return q;
}

// Runs check(n, round) for each of sizes and rounds rounds of each, under a
// trace that names both.
template <class Check>
void for_sizes(std::initializer_list<size_t> sizes, int rounds, Check check) {
  for (size_t n : sizes) {
    for (int round = 0; round < rounds; round++) {
      SCOPED_TRACE(testing::Message() << "n " << n << " round " << round);
      check(n, round);
    }
  }
}

Limbs reciprocal(const Limbs &u) {
  Limbs r(u.size() + 1, GUARD);
  refmpn_invert(r.data(), u.data(), static_cast<mp_size_t>(u.size()), nullptr);
  return r;
}

TEST(RefmpnInvert, AgainstLongDivision) {
  std::mt19937_64 gen(111);
  for_sizes({1, 2, 3, 4, 5}, 6, [&](size_t n, int round) {
    Limbs u = oracle::random_limbs(gen, n);
    if (round % 2 == 0) u[n - 1] |= HIGH_BIT;
    if (u[n - 1] == 0) u[n - 1] = 1;
    const Limbs all_ones(2 * n, ONES);
    EXPECT_EQ(reciprocal(u), with_guard(oracle::low(long_division(all_ones, u), n)));
  });
}

TEST(RefmpnInvert, HandCheckedAndTheLimbInverse) {
  EXPECT_EQ(reciprocal({HIGH_BIT}), (Limbs{ONES, GUARD}));
  EXPECT_EQ(reciprocal({1}), (Limbs{ONES, GUARD}));
  // For one normalised limb the reciprocal is the limb inverse.
  std::mt19937_64 gen(112);
  for (int round = 0; round < 20; round++) {
    const mp_limb_t d = gen() | HIGH_BIT;
    EXPECT_EQ(reciprocal({d})[0], refmpn_invert_limb(d)) << d;
  }
}

// Counts the blocks that the library's temporary allocator takes through
// the installed memory functions.
struct TemporaryBlocks {
  int allocated = 0, released = 0;
  size_t bytes = 0, released_bytes = 0;
};
TemporaryBlocks blocks;

void *count_allocate(size_t size) {
  blocks.allocated++;
  blocks.bytes += size;
  return __zorv_default_allocate(size);
}
void *count_reallocate(void *p, size_t old_size, size_t new_size) {
  return __zorv_default_reallocate(p, old_size, new_size);
}
void count_free(void *p, size_t size) {
  blocks.released++;
  blocks.released_bytes += size;
  __zorv_default_free(p, size);
}

// Runs f with counting memory functions and returns what they saw.
template <class F>
TemporaryBlocks count_temporary_blocks(F f) {
  blocks = {};
  __zorv_set_memory_functions(count_allocate, count_reallocate, count_free);
  f();
  __zorv_set_memory_functions(nullptr, nullptr, nullptr);
  return blocks;
}

Limbs binverse(const Limbs &u) {
  Limbs r(u.size() + 1, GUARD);
  refmpn_binvert(r.data(), u.data(), static_cast<mp_size_t>(u.size()), nullptr);
  return r;
}

void expect_two_adic_inverse(const Limbs &u, const Limbs &r) {
  const size_t n = u.size();
  EXPECT_EQ(r[n], GUARD);
  Limbs one(n, 0);
  one[0] = 1;
  EXPECT_EQ(oracle::low(oracle::mul(oracle::low(r, n), u), n), one);
}

TEST(RefmpnBinvert, ProductWithTheOperandIsOne) {
  std::mt19937_64 gen(114);
  // 120 limbs proves the inverse with a Toom product.
  for_sizes({1, 2, 3, 4, 5, 8, 120}, 4, [&](size_t n, int) {
    Limbs u = oracle::random_limbs(gen, n);
    u[0] |= 1;
    expect_two_adic_inverse(u, binverse(u));
  });
  EXPECT_EQ(binverse({3}), (Limbs{0xaaaaaaaaaaaaaaab, GUARD}));  // (2B + 1) / 3
  EXPECT_EQ(binverse({1, 5}), (Limbs{1, ONES - 4, GUARD}));
}

// -1/d modulo B: d·x + 1 = 0 modulo B, for the edges and random odd limbs.
TEST(RefmpnNegBinvertLimb, TimesTheLimbIsMinusOne) {
  std::mt19937_64 gen(122);
  Limbs limbs = {1, 3, 5, HIGH_BIT - 1, HIGH_BIT + 1, ONES - 2, ONES};
  for (int i = 0; i < 1000; i++) limbs.push_back(gen() | 1);
  for (const mp_limb_t d : limbs) EXPECT_EQ(d * refmpn_neg_binvert_limb(d), ONES) << d;
  EXPECT_EQ(refmpn_neg_binvert_limb(1), ONES);
  EXPECT_EQ(refmpn_neg_binvert_limb(3), 0x5555555555555555u);  // (B - 1) / 3
}

// For a normalised u the full quotient is B^n + r: the remainder
// B^(2n) - 1 - (B^n + r)·u lies in [0, u).
void expect_reciprocal(const Limbs &u, const Limbs &r) {
  const size_t n = u.size();
  EXPECT_EQ(r[n], GUARD);
  const Limbs quotient = oracle::concat(oracle::low(r, n), {1});
  const Limbs remainder = oracle::sub(Limbs(2 * n, ONES), oracle::mul(quotient, u));
  EXPECT_EQ(remainder.back(), 0u);  // not negative
  EXPECT_TRUE(less(remainder, u));
}

// 2n limbs of scratch stay on the stack up to 32512 bytes (n = 2032) and come
// from the library's temporary allocator beyond, released before returning.
TEST(RefmpnInverse, LargeScratchFromTheTemporaryAllocator) {
  const struct {
    const char *name;
    Limbs (*inverse)(const Limbs &u);
    void (*expect)(const Limbs &u, const Limbs &r);
    mp_limb_t top_bits, low_bits;  // set in u: the top limb normalised or the low limb odd
  } routines[] = {
      {"invert", reciprocal, expect_reciprocal, HIGH_BIT, 0},
      {"binvert", binverse, expect_two_adic_inverse, 0, 1},
  };
  std::mt19937_64 gen(113);
  for (const auto &routine : routines) {
    for (mp_size_t n : {2032, 2033}) {
      SCOPED_TRACE(testing::Message() << routine.name << " n " << n);
      Limbs u = oracle::uniform_limbs(gen, n);
      u.back() |= routine.top_bits;
      u[0] |= routine.low_bits;
      Limbs r;
      const TemporaryBlocks seen = count_temporary_blocks([&] { r = routine.inverse(u); });
      EXPECT_EQ(seen.allocated, n == 2033 ? 1 : 0);
      EXPECT_EQ(seen.released, seen.allocated);
      EXPECT_EQ(seen.released_bytes, seen.bytes);
      if (n == 2033) {
        EXPECT_GE(seen.bytes, 2 * 2033 * sizeof(mp_limb_t));
      }
      routine.expect(u, r);
    }
  }
}

// 1 / m modulo B^n by Newton steps x = x·(2 - m·x), each doubling the
// number of correct bits from the 3 that x = m gives for odd m.
Limbs newton_inverse(const Limbs &m) {
  const size_t n = m.size();
  Limbs x = oracle::low(m, n);
  for (size_t bits = 3; bits < 64 * n; bits *= 2) {
    const Limbs two_minus = oracle::low(oracle::sub({2}, oracle::low(oracle::mul(m, x), n)), n);
    x = oracle::low(oracle::mul(x, two_minus), n);
  }
  return x;
}

// The reduction's value: (u + q·m) / B^n, n + 1 limbs, with q the one
// multiplier below B^n that makes the low n limbs of the sum zero.
Limbs montgomery(const Limbs &u, const Limbs &m) {
  const size_t n = m.size();
  const Limbs minus_u = oracle::low(oracle::sub({0}, oracle::low(u, n)), n);
  const Limbs q = oracle::low(oracle::mul(minus_u, newton_inverse(m)), n);
  const Limbs sum = oracle::add(u, oracle::mul(q, m));  // 2n + 1 limbs
  EXPECT_EQ(oracle::low(sum, n), Limbs(n, 0));
  return Limbs(sum.begin() + n, sum.end());
}

Limbs reduce(Limbs u, const Limbs &m) {
  const size_t n = m.size();
  const mp_limb_t invm = -newton_inverse({m[0]})[0];
  Limbs r(n + 1, GUARD);
  r[n] = refmpn_redc_1(r.data(), u.data(), m.data(), static_cast<mp_size_t>(n), invm);
  return r;
}

TEST(RefmpnRedc1, AgainstTheMultiplierFromTheInverse) {
  std::mt19937_64 gen(116);
  for_sizes({1, 2, 3, 4, 5, 6}, 8, [&](size_t n, int) {
    Limbs m = oracle::random_limbs(gen, n);
    m[0] |= 1;
    const Limbs u = oracle::random_limbs(gen, 2 * n);
    EXPECT_EQ(reduce(u, m), montgomery(u, m));
  });
}

TEST(RefmpnRedc1, HandChecked) {
  const mp_limb_t minus_third = ONES / 3;  // -1/3 modulo B
  const Limbs three{3};
  Limbs u{1, 0}, r{GUARD, GUARD};
  EXPECT_EQ(refmpn_redc_1(r.data(), u.data(), three.data(), 1, minus_third), 0u);
  EXPECT_EQ(r, (Limbs{1, GUARD}));
  u = {0, 1};
  EXPECT_EQ(refmpn_redc_1(r.data(), u.data(), three.data(), 1, minus_third), 0u);
  EXPECT_EQ(r, (Limbs{1, GUARD}));
  // (B·(B - 1) + 1 + 3q) / B with q = (B - 1)/3 is B: a carry of 1 and 0.
  u = {1, ONES};
  EXPECT_EQ(refmpn_redc_1(r.data(), u.data(), three.data(), 1, minus_third), 1u);
  EXPECT_EQ(r, (Limbs{0, GUARD}));
}

mp_limb_t buffer[16];

TEST(RefmpnInverseDeath, PreconditionsReportTheirText) {
  oracle::expect_deaths({
      {"invert negative count", [] { refmpn_invert(buffer, buffer + 8, -1, nullptr); }, "(2 * n) >= 0"},
      {"invert empty", [] { refmpn_invert(buffer, buffer + 8, 0, nullptr); }, "n >= 1"},
      {"invert zero top limb",
       [] {
         buffer[8] = 5;
         buffer[9] = 0;
         refmpn_invert(buffer, buffer + 8, 2, nullptr);
       },
       "dp[dsize-1] != 0"},
      {"binvert negative count", [] { refmpn_binvert(buffer, buffer + 8, -1, nullptr); }, "(n) >= 0"},
      {"binvert empty", [] { refmpn_binvert(buffer, buffer + 8, 0, nullptr); }, "n >= 1"},
      {"binvert even",
       [] {
         buffer[8] = 6;
         refmpn_binvert(buffer, buffer + 8, 1, nullptr);
       },
       "(__n & 1) == 1"},
      {"redc_1 empty", [] { refmpn_redc_1(buffer, buffer + 8, buffer + 4, 0, 1); }, "n >= 1"},
      {"redc_1 negative count", [] { refmpn_redc_1(buffer, buffer + 8, buffer + 4, -2, 1); }, "n >= 1"},
      {"neg_binvert_limb even", [] { refmpn_neg_binvert_limb(6); }, "(d & 1) == 1"},
  });
}

// ---- Under the library whose Toom products are wrong ----

TEST(RefmpnInverseToomFault, ProvingTheInverseCatchesTheWrongProduct) {
  SKIP_UNLESS_TOOM_FAULT();
  oracle::expect_deaths({
      {"114 limbs",
       [] {
         std::mt19937_64 gen(117);
         Limbs u = oracle::uniform_limbs(gen, 114);
         u[0] |= 1;
         binverse(u);
       },
       "tp[0] == 1 && __zorvn_zero_p (tp + 1, n - 1)"},
  });
}

}  // namespace
