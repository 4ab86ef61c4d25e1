// The reference greatest common divisors against Euclid's algorithm on
// 128-bit numbers and against operands built with a known common factor.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <utility>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

// A zero argument is allowed: the other one is returned. If a < b the first step just swaps them:
// (12, 18) becomes (18, 12), (12, 6), then (6, 0), giving 6.
u128 euclid(u128 a, u128 b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a;
}

// Zero has no odd part and is returned as it is; without that test the loop would never end.
u128 odd_part(u128 x) {
  while (x != 0 && (x & 1) == 0) x >>= 1;
  return x;
}

// The high limb is widened before the shift, since shifting a 64-bit value by 64 is undefined.
u128 two_limbs(mp_limb_t high, mp_limb_t low) { return u128{high} << 64 | low; }

// {s} mod d by Horner's rule.
mp_limb_t remainder(const Limbs &s, mp_limb_t d) {
  u128 r = 0;
  // r stays below d and so below B, which leaves room to shift it up a limb within 128 bits.
  for (size_t i = s.size(); i-- > 0;) r = (r << 64 | s[i]) % d;
  return static_cast<mp_limb_t>(r);
}

// Limbs whose low bits are often zero, so that the factors of two matter.
mp_limb_t random_limb(std::mt19937_64 &gen) { return gen() << (gen() % 64) >> (gen() % 2 ? 0 : gen() % 64); }

TEST(RefmpnGcd, LimbGcdsAgainstEuclid) {
  std::mt19937_64 gen(61);
  for (int round = 0; round < 400; round++) {
    const mp_limb_t common = random_limb(gen) >> (gen() % 64) | 1;
    // Both cofactors are odd and below 2^32. The products may wrap modulo B and lose the common
    // factor, which does no harm because the expected value is computed from the x and y that
    // result.
    const mp_limb_t x = (random_limb(gen) >> 32 | 1) * common, y = (random_limb(gen) >> 32 | 1) * common;
    if (x == 0 || y == 0) continue;
    // The routine returns the odd part of the divisor, so the factors of two are removed from the
    // expected value: 12 and 18 give 3, and 4 and 6 give 1.
    EXPECT_EQ(refmpn_gcd_11(x, y), static_cast<mp_limb_t>(odd_part(std::gcd(x, y)))) << x << " " << y;

    // Both low limbs are made odd because the two-limb routine refuses even operands. Multiplying
    // by the odd factor below keeps them odd, even when the product wraps.
    const u128 a = two_limbs(gen() >> (gen() % 64), gen() | 1), b = two_limbs(gen() >> (gen() % 64), gen() | 1);
    const u128 odd_common = two_limbs(0, gen() >> (gen() % 64) | 1);
    for (auto [u, v] : {std::pair{a, b}, std::pair{a * odd_common, b * odd_common}}) {
      const refmpn_double_limb g = refmpn_gcd_22(u >> 64, u, v >> 64, v);
      EXPECT_EQ(two_limbs(g.high, g.low), euclid(u, v));
    }

    EXPECT_EQ(refmpn_count_trailing_zeros(x), __builtin_ctzll(x));
  }
  EXPECT_EQ(refmpn_gcd_11(12, 18), 3u);
  EXPECT_EQ(refmpn_gcd_11(4, 6), 1u);
  EXPECT_EQ(refmpn_gcd_11(7, 7), 7u);
  EXPECT_EQ(refmpn_gcd_11(1, ONES), 1u);
  // Equal operands with both limbs set: the divisor is B + 1 itself, so the high half of the
  // result is exercised too.
  const refmpn_double_limb g = refmpn_gcd_22(1, 1, 1, 1);
  EXPECT_EQ(g.low, 1u);
  EXPECT_EQ(g.high, 1u);
  EXPECT_EQ(refmpn_count_trailing_zeros(1), 0);
  EXPECT_EQ(refmpn_count_trailing_zeros(HIGH_BIT), 63);
}

TEST(RefmpnGcd, VectorAndLimbAgainstEuclid) {
  std::mt19937_64 gen(62);
  for (mp_size_t n = 1; n <= 6; n++) {
    for (int round = 0; round < 30; round++) {
      Limbs x = oracle::random_limbs(gen, n);
      x[0] |= 1;  // never all zero
      mp_limb_t y = random_limb(gen);
      if (y == 0) y = 6;
      // Multiples of y, and a shared factor of two.
      if (round % 5 == 0) x = oracle::low(oracle::mul(oracle::random_limbs(gen, n - 1), {y}), n);
      // y & (~y + 1) isolates the lowest set bit of y, for example 4 for y = 12, so x gains the
      // same power of two as y.
      if (round % 5 == 1) x = oracle::low(oracle::mul(x, {y & (~y + 1)}), n);
      // The reference refuses a zero vector. One arises for n = 1 in the rounds that build
      // multiples of y, where the other factor has no limbs.
      if (x == Limbs(n, 0)) continue;
      const mp_limb_t r = remainder(x, y);
      // gcd(x, y) = gcd(x mod y, y), which brings the vector down to one limb. Here the factors of
      // two are kept: B mod 6 is 4, so {0, 1} and 6 give 2.
      const mp_limb_t expected = r == 0 ? y : static_cast<mp_limb_t>(euclid(r, y));
      EXPECT_EQ(refmpn_gcd_1(x.data(), n, y), expected) << "n " << n << " y " << y;
    }
  }
  const Limbs twelve{12}, b{0, 1};
  EXPECT_EQ(refmpn_gcd_1(twelve.data(), 1, 18), 6u);
  EXPECT_EQ(refmpn_gcd_1(b.data(), 2, 6), 2u);
}

TEST(RefmpnGcd, StripTwos) {
  std::mt19937_64 gen(63);
  for (mp_size_t n = 1; n <= 5; n++) {
    // At least one limb is left for the odd part, so the operand is never zero.
    for (mp_size_t zero_limbs = 0; zero_limbs < n; zero_limbs++) {
      const unsigned bits = gen() % 64;
      Limbs odd = oracle::random_limbs(gen, n - zero_limbs);
      odd.back() >>= bits;  // room for the shift
      // This must follow the shift: for a single limb, back() is the same limb, and the shift
      // could clear the bit again.
      odd[0] |= 1;
      Limbs p = oracle::low(oracle::concat(Limbs(zero_limbs, 0), oracle::shift_left(odd, bits)), n);
      p.push_back(GUARD);
      // The count covers whole zero limbs and the bits above them: {0, 8} gives 64 + 3 = 67 and
      // leaves {1, 0}.
      EXPECT_EQ(refmpn_strip_twos(p.data(), n), 64 * zero_limbs + static_cast<mp_size_t>(bits));
      EXPECT_EQ(p, oracle::with_guard(oracle::low(odd, n))) << "n " << n << " zero limbs " << zero_limbs;
    }
  }
  Limbs p{0, 8};
  EXPECT_EQ(refmpn_strip_twos(p.data(), 2), 67);
  EXPECT_EQ(p, (Limbs{1, 0}));
}

// x = g·a and y = g·b with g, a, b odd and b one limb: gcd(x, y) is
// g·gcd(a mod b, b).  Each operand pair runs with the result on x, on y and
// apart.
TEST(RefmpnGcd, OddVectorsWithKnownCommonFactor) {
  enum Placement { apart, on_x, on_y };
  std::mt19937_64 gen(64);
  for (mp_size_t gsize = 1; gsize <= 3; gsize++) {
    for (mp_size_t asize = 1; asize <= 3; asize++) {
      for (int round = 0; round < 8; round++) {
        Limbs g = oracle::random_limbs(gen, gsize), a = oracle::random_limbs(gen, asize);
        g[0] |= 1;
        a[0] |= 1;
        // Every fourth round uses b = 1, where the divisor is g itself.
        const mp_limb_t b = round % 4 == 0 ? 1 : gen() >> (gen() % 64) | 1;
        const mp_limb_t ab = static_cast<mp_limb_t>(euclid(remainder(a, b), b));
        Limbs expected = oracle::mul(g, {ab});
        // The returned size excludes high zero limbs, so the expected value is trimmed in the same
        // way.
        expected.resize(refmpn_normalize(expected.data(), expected.size()));

        Limbs x = oracle::mul(g, a), y = oracle::mul(g, {b});
        y.resize(refmpn_normalize(y.data(), y.size()));
        // x may keep a zero top limb when it is the longer operand.
        if (x.size() <= y.size()) x.resize(refmpn_normalize(x.data(), x.size()));
        // The routine wants x at least as long as y and, at equal length, with its top bit no
        // lower. Both vectors are already trimmed when a swap can happen, so the new y has a
        // nonzero top limb.
        if (x.size() < y.size() || (x.size() == y.size() && refmpn_msbone(x.back()) < refmpn_msbone(y.back())))
          std::swap(x, y);

        for (Placement placement : {apart, on_x, on_y}) {
          // Fresh copies for each placement, since the call may overwrite its operands as well as
          // the result area.
          Limbs xs = x, ys = y, gs(x.size(), GUARD);
          mp_ptr gp = placement == on_x ? xs.data() : placement == on_y ? ys.data() : gs.data();
          const mp_limb_t size = refmpn_gcd(gp, xs.data(), xs.size(), ys.data(), ys.size());
          SCOPED_TRACE(testing::Message()
                       << "gsize " << gsize << " asize " << asize << " b " << b << " placement " << placement);
          // Fatal on mismatch, because the next line uses the returned size to read that many
          // limbs.
          ASSERT_EQ(size, expected.size());
          EXPECT_EQ(Limbs(gp, gp + size), expected);
        }
      }
    }
  }
}

TEST(RefmpnGcd, HandCheckedVectors) {
  Limbs x{15}, y{9}, g{GUARD};
  EXPECT_EQ(refmpn_gcd(g.data(), x.data(), 1, y.data(), 1), 1u);
  EXPECT_EQ(g, Limbs{3});
  x = {7, 5};
  y = {7, 5};
  g = {GUARD, GUARD};
  EXPECT_EQ(refmpn_gcd(g.data(), x.data(), 2, y.data(), 2), 2u);
  EXPECT_EQ(g, (Limbs{7, 5}));
  // The longer operand may have a zero top limb. The value is 1, so the result is one limb
  // although x has two.
  x = {1, 0};
  y = {3};
  g = {GUARD};
  EXPECT_EQ(refmpn_gcd(g.data(), x.data(), 2, y.data(), 1), 1u);
  EXPECT_EQ(g, Limbs{1});
}

TEST(RefmpnGcdDeathTest, PreconditionsInOrder) {
  // The limbs are laid out so that offsets supply the bad operands: v + 2 is a zero vector, v + 3
  // starts with an even limb, and two limbs from v + 1 have a zero on top.
  static Limbs v{3, 5, 0, 2, 0};
  // The top limb 1 has a lower leading bit than the 5 in v, which sets up the "gcd y above x"
  // case.
  static Limbs w{9, 1};
  oracle::expect_deaths({
      {"gcd_11 x 0", [] { refmpn_gcd_11(0, 5); }, "x > 0"},
      {"gcd_11 y 0", [] { refmpn_gcd_11(5, 0); }, "y > 0"},
      {"gcd_22 even x", [] { refmpn_gcd_22(0, 2, 0, 3); }, "(x0 & 1) != 0"},
      {"gcd_22 even y", [] { refmpn_gcd_22(0, 3, 0, 2); }, "(y0 & 1) != 0"},
      {"gcd_1 y 0", [] { refmpn_gcd_1(v.data(), 1, 0); }, "y != 0"},
      {"gcd_1 zero vector", [] { refmpn_gcd_1(v.data() + 2, 1, 3); }, "! refmpn_zero_p (xp, xsize)"},
      {"ctz of 0", [] { refmpn_count_trailing_zeros(0); }, "x != 0"},
      {"strip_twos size 0", [] { refmpn_strip_twos(v.data(), 0); }, "size >= 1"},
      {"strip_twos zero vector", [] { refmpn_strip_twos(v.data() + 2, 1); }, "! refmpn_zero_p (p, size)"},
      {"gcd ysize 0", [] { refmpn_gcd(v.data(), v.data(), 1, w.data(), 0); }, "ysize >= 1"},
      {"gcd x shorter", [] { refmpn_gcd(v.data(), v.data(), 1, w.data(), 2); }, "xsize >= ysize"},
      {"gcd even x", [] { refmpn_gcd(v.data() + 3, v.data() + 3, 1, w.data(), 1); }, "(xp[0] & 1) != 0"},
      {"gcd even y", [] { refmpn_gcd(w.data(), w.data(), 1, v.data() + 3, 1); }, "(yp[0] & 1) != 0"},
      {"gcd y top 0", [] { refmpn_gcd(w.data(), w.data(), 2, v.data() + 1, 2); }, "yp[ysize-1] != 0"},
      {"gcd result over x", [] { refmpn_gcd(v.data() + 1, v.data(), 2, w.data(), 1); },
       "refmpn_overlap_fullonly_p (gp, xp, xsize)"},
      {"gcd result over y", [] { refmpn_gcd(w.data() + 1, v.data(), 2, w.data(), 2); },
       "refmpn_overlap_fullonly_p (gp, yp, ysize)"},
      {"gcd operands overlap", [] { refmpn_gcd(w.data(), v.data(), 2, v.data() + 1, 1); },
       "! refmpn_overlap_p (xp, xsize, yp, ysize)"},
      {"gcd y above x", [] { refmpn_gcd(w.data(), w.data(), 2, v.data(), 2); },
       "refmpn_msbone (xp[xsize-1]) >= refmpn_msbone (yp[ysize-1])"},
  });
}

}  // namespace
