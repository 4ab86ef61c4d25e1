// The reference multi-limb divisions, checked by quotient·divisor + remainder
// = dividend with the remainder below the divisor, on 128-bit schoolbook
// arithmetic; the two-limb remainder against unsigned __int128.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"
#include "tests/read_only.h"
#include "tests/toom_fault.h"

namespace {

// Expects q·d + r = n and r < d, over every limb of both sides.
void expect_division(const Limbs &n, const Limbs &d, const Limbs &q, const Limbs &r) {
  const Limbs back = oracle::add(oracle::mul(q, d), r);
  const size_t size = std::max(back.size(), n.size());
  EXPECT_EQ(oracle::low(back, size), oracle::low(n, size));
  EXPECT_TRUE(oracle::less(r, d));
}

// Divisors with bit 63 of the top limb set, or with the top limb nonzero.
Limbs random_divisor(std::mt19937_64 &gen, size_t size, bool normalised) {
  Limbs d = oracle::random_limbs(gen, size);
  if (normalised)
    d[size - 1] |= HIGH_BIT;
  else if (d[size - 1] == 0)
    d[size - 1] = 1 + gen() % 1000;
  return d;
}

TEST(RefmpnSbDivQr, QuotientAndRemainderRebuildTheDividend) {
  std::mt19937_64 gen(101);
  for (size_t dsize = 2; dsize <= 6; dsize++) {
    for (size_t nsize = dsize; nsize <= dsize + 6; nsize++) {
      for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(testing::Message() << "nsize " << nsize << " dsize " << dsize << " round " << round);
        const Limbs d = random_divisor(gen, dsize, true), n = oracle::random_limbs(gen, nsize);
        Limbs np = n, qp(nsize - dsize + 1, GUARD);
        const mp_limb_t high = refmpn_sb_div_qr(qp.data(), np.data(), static_cast<mp_size_t>(nsize), d.data(),
                                                static_cast<mp_size_t>(dsize));
        ASSERT_LE(high, 1u);
        EXPECT_EQ(qp.back(), GUARD);
        qp.back() = high;
        expect_division(n, d, qp, oracle::low(np, dsize));
        // The limbs above the remainder end as zero.
        EXPECT_EQ(Limbs(np.begin() + dsize, np.end()), Limbs(nsize - dsize, 0));
      }
    }
  }
}

// Estimates that need one and two add-backs, and the top step alone.
TEST(RefmpnSbDivQr, HandCheckedCorrections) {
  const Limbs d{ONES, HIGH_BIT};
  Limbs np{0, 0, HIGH_BIT}, qp{GUARD, GUARD};
  EXPECT_EQ(refmpn_sb_div_qr(qp.data(), np.data(), 3, d.data(), 2), 0u);
  EXPECT_EQ(qp, (Limbs{ONES - 1, GUARD}));
  EXPECT_EQ(np, (Limbs{ONES - 1, 2, 0}));

  np = {0, 0, HIGH_BIT - 1};
  EXPECT_EQ(refmpn_sb_div_qr(qp.data(), np.data(), 3, d.data(), 2), 0u);
  EXPECT_EQ(qp, (Limbs{ONES - 3, GUARD}));
  EXPECT_EQ(np, (Limbs{ONES - 3, 4, 0}));

  // nsize = dsize: one subtraction when the dividend is not below the divisor.
  np = {ONES, ONES};
  EXPECT_EQ(refmpn_sb_div_qr(qp.data(), np.data(), 2, d.data(), 2), 1u);
  EXPECT_EQ(np, (Limbs{0, HIGH_BIT - 1}));
  np = {5, HIGH_BIT - 1};
  EXPECT_EQ(refmpn_sb_div_qr(qp.data(), np.data(), 2, d.data(), 2), 0u);
  EXPECT_EQ(np, (Limbs{5, HIGH_BIT - 1}));
}

TEST(RefmpnTdivQr, AnyDivisorWithANonzeroTopLimb) {
  std::mt19937_64 gen(102);
  for (size_t dsize = 1; dsize <= 6; dsize++) {
    // For dsize >= 2 the dividend may be one limb shorter than the divisor.
    for (size_t nsize = dsize == 1 ? 1 : dsize - 1; nsize <= dsize + 5; nsize++) {
      for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(testing::Message() << "nsize " << nsize << " dsize " << dsize << " round " << round);
        const Limbs d = random_divisor(gen, dsize, round % 2 == 0), n = oracle::random_limbs(gen, nsize);
        Limbs qp(nsize - dsize + 2, GUARD), rp(dsize + 1, GUARD);
        refmpn_tdiv_qr(qp.data(), rp.data(), 0, n.data(), static_cast<mp_size_t>(nsize), d.data(),
                       static_cast<mp_size_t>(dsize));
        EXPECT_EQ(qp.back(), GUARD);
        EXPECT_EQ(rp.back(), GUARD);
        expect_division(n, d, oracle::low(qp, qp.size() - 1), oracle::low(rp, dsize));
      }
    }
  }
}

TEST(RefmpnTdivQr, HandCheckedAndOverlappingResults) {
  // B / (B + 1): quotient 0, remainder B.
  const Limbs n{0, 1}, d{1, 1};
  Limbs qp{GUARD, GUARD}, rp{GUARD, GUARD, GUARD};
  refmpn_tdiv_qr(qp.data(), rp.data(), 0, n.data(), 2, d.data(), 2);
  EXPECT_EQ(qp, (Limbs{0, GUARD}));
  EXPECT_EQ(rp, (Limbs{0, 1, GUARD}));

  // A single-limb divisor leaves its remainder in rp[0].
  const Limbs n1{7, 10}, d1{3};
  Limbs q1(2), r1{GUARD, GUARD};
  refmpn_tdiv_qr(q1.data(), r1.data(), 0, n1.data(), 2, d1.data(), 1);
  expect_division(n1, d1, q1, {r1[0]});
  EXPECT_EQ(r1[1], GUARD);

  // With dsize >= 2 the quotient may go over the dividend and the remainder
  // over the divisor.
  std::mt19937_64 gen(103);
  const Limbs n3 = oracle::random_limbs(gen, 6), d3 = random_divisor(gen, 3, false);
  Limbs nq = n3, dr = d3;
  refmpn_tdiv_qr(nq.data(), dr.data(), 0, nq.data(), 6, dr.data(), 3);
  expect_division(n3, d3, oracle::low(nq, 4), dr);
}

TEST(RefmpnDivrem2, FractionLimbsBelowTheDividend) {
  std::mt19937_64 gen(104);
  for (mp_size_t qxn = 0; qxn <= 3; qxn++) {
    for (mp_size_t nn = 2; nn <= 6; nn++) {
      for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(testing::Message() << "qxn " << qxn << " nn " << nn << " round " << round);
        const Limbs d = random_divisor(gen, 2, true), n = oracle::random_limbs(gen, nn);
        Limbs np = n, qp(nn + qxn - 1, GUARD);
        const mp_limb_t high = refmpn_divrem_2(qp.data(), qxn, np.data(), nn, d.data());
        ASSERT_LE(high, 1u);
        EXPECT_EQ(qp.back(), GUARD);
        qp.back() = high;
        // The limbs of np above the remainder are not written.
        EXPECT_EQ(Limbs(np.begin() + 2, np.end()), Limbs(n.begin() + 2, n.end()));
        expect_division(oracle::concat(Limbs(qxn, 0), n), d, qp, oracle::low(np, 2));
      }
    }
  }
  // Not below the divisor: quotient 1 and the difference left in np.
  const Limbs d{3, HIGH_BIT};
  Limbs np{5, HIGH_BIT}, qp{GUARD};
  EXPECT_EQ(refmpn_divrem_2(qp.data(), 0, np.data(), 2, d.data()), 1u);
  EXPECT_EQ(np, (Limbs{2, 0}));
  EXPECT_EQ(qp, (Limbs{GUARD}));
}

u128 wide(const Limbs &v) { return u128{v[1]} << 64 | v[0]; }

TEST(RefmpnMod2, AgainstWideRemainder) {
  std::mt19937_64 gen(105);
  for (int round = 0; round < 300; round++) {
    Limbs a = oracle::random_limbs(gen, 2), d = oracle::random_limbs(gen, 2);
    // At most 64 doublings: a divisor with a high limb, or a dividend
    // below d·B.
    if (d[1] == 0) {
      if (d[0] == 0) d[0] = 1;
      a[1] = d[0] >> (1 + gen() % 63);
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    Limbs r{GUARD, GUARD, GUARD};
    refmpn_mod2(r.data(), a.data(), d.data());
    const u128 expected = wide(a) % wide(d);
    EXPECT_EQ(r, (Limbs{static_cast<mp_limb_t>(expected), static_cast<mp_limb_t>(expected >> 64), GUARD}));
  }
  const Limbs seven{7, 0}, two{2, 0}, b{0, 1};
  Limbs r(2);
  refmpn_mod2(r.data(), seven.data(), two.data());
  EXPECT_EQ(r, (Limbs{1, 0}));
  refmpn_mod2(r.data(), b.data(), b.data());
  EXPECT_EQ(r, (Limbs{0, 0}));
}

// r on a, or one limb below or above it: a is read whole before r is written.
TEST(RefmpnMod2, RemainderOverlappingTheDividend) {
  std::mt19937_64 gen(107);
  for (int offset : {-1, 0, 1}) {
    for (int round = 0; round < 20; round++) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " round " << round);
      // A high divisor limb keeps the doublings within 64.
      const Limbs a{gen(), gen()}, d{gen(), gen() >> (gen() % 64) | 1};
      const u128 expected = wide(a) % wide(d);
      // Guard, a, guard: r starts at limb 1 + offset.
      Limbs area = oracle::concat(oracle::concat({GUARD}, a), {GUARD});
      Limbs want = area;
      want[1 + offset] = static_cast<mp_limb_t>(expected);
      want[2 + offset] = static_cast<mp_limb_t>(expected >> 64);
      refmpn_mod2(area.data() + 1 + offset, area.data() + 1, d.data());
      EXPECT_EQ(area, want);
    }
  }
}

mp_limb_t buffer[64];

// Limbs with the top bit set everywhere, so that any two of them make a
// normalised divisor and any of them a nonzero dividend.  A death test's
// child runs the test up to its statement, so filling the buffer first
// serves every case.
void fill_buffer() {
  for (mp_limb_t &limb : buffer) limb = HIGH_BIT | 5;
}

// The 2-adic quotient: q·d = n modulo B^nn, for dividends shorter than the
// divisor, as long and longer, and the quotient on the dividend.
TEST(RefmpnBdivQ, QuotientTimesDivisorGivesBackTheDividend) {
  std::mt19937_64 gen(121);
  for (size_t nn = 0; nn <= 12; nn++) {
    for (size_t dn = 1; dn <= 8; dn++) {
      SCOPED_TRACE(testing::Message() << "nn " << nn << " dn " << dn);
      const Limbs n = oracle::random_limbs(gen, nn);
      Limbs d = oracle::random_limbs(gen, dn);
      d[0] |= 1;
      Limbs q(nn + 1, GUARD);
      refmpn_bdiv_q(q.data(), n.data(), static_cast<mp_size_t>(nn), d.data(), static_cast<mp_size_t>(dn));
      EXPECT_EQ(q[nn], GUARD);
      EXPECT_EQ(oracle::low(oracle::mul(oracle::low(q, nn), d), nn), n);
      Limbs in_place = oracle::with_guard(n);
      refmpn_bdiv_q(in_place.data(), in_place.data(), static_cast<mp_size_t>(nn), d.data(), static_cast<mp_size_t>(dn));
      EXPECT_EQ(in_place, q);
    }
  }
  // 1 / 3 and -1 / 3 modulo B^2.
  Limbs q(2);
  refmpn_bdiv_q(q.data(), Limbs{1, 0}.data(), 2, Limbs{3}.data(), 1);
  EXPECT_EQ(q, (Limbs{0xaaaaaaaaaaaaaaab, 0xaaaaaaaaaaaaaaaa}));
  refmpn_bdiv_q(q.data(), Limbs{ONES, ONES}.data(), 2, Limbs{3}.data(), 1);
  EXPECT_EQ(q, (Limbs{0x5555555555555555, 0x5555555555555555}));
}

// The two-limb divisor at buffer + 20 with the top limb top.
mp_srcptr divisor_with_top(mp_limb_t top) {
  buffer[21] = top;
  return buffer + 20;
}

const mp_limb_t ZERO[2] = {0, 0}, ONE[2] = {1, 0}, TOP_BIT[2] = {0, HIGH_BIT};

TEST(RefmpnDivDeath, PreconditionsReportTheirText) {
  fill_buffer();
  oracle::expect_deaths({
      {"sb_div_qr negative size", [] { refmpn_sb_div_qr(buffer + 40, buffer, -1, buffer + 20, 2); }, "size >= 0"},
      {"sb_div_qr short dividend", [] { refmpn_sb_div_qr(buffer + 40, buffer, 1, buffer + 20, 2); }, "nsize >= dsize"},
      {"sb_div_qr one-limb divisor", [] { refmpn_sb_div_qr(buffer + 40, buffer, 3, buffer + 20, 1); }, "dsize >= 2"},
      {"sb_div_qr unnormalised divisor", [] { refmpn_sb_div_qr(buffer + 40, buffer, 3, divisor_with_top(1), 2); },
       "dp[dsize-1] & (((mp_limb_t) 1LL) << ((64 - 0)-1))"},
      {"sb_div_qr quotient reaching into the dividend from far below",
       [] { refmpn_sb_div_qr(buffer + 10, buffer + 13, 6, buffer + 30, 2); },
       "! refmpn_overlap_p (qp, nsize-dsize, np, nsize) || qp+dsize >= np"},
      {"tdiv_qr fraction limbs", [] { refmpn_tdiv_qr(buffer + 40, buffer + 50, 1, buffer, 3, buffer + 20, 2); },
       "qxn == 0"},
      {"tdiv_qr empty divisor", [] { refmpn_tdiv_qr(buffer + 40, buffer + 50, 0, buffer, 3, buffer + 20, 0); },
       "dsize > 0"},
      {"tdiv_qr zero top limb", [] { refmpn_tdiv_qr(buffer + 40, buffer + 50, 0, buffer, 3, divisor_with_top(0), 2); },
       "dp[dsize-1] != 0"},
      {"tdiv_qr short dividend", [] { refmpn_tdiv_qr(buffer + 40, buffer + 50, 0, buffer, 1, buffer + 20, 3); },
       "nsize >= dsize"},
      {"divrem_2 unnormalised divisor", [] { refmpn_divrem_2(buffer + 40, 0, buffer, 3, divisor_with_top(1)); },
       "dp[dsize-1] & (((mp_limb_t) 1LL) << ((64 - 0)-1))"},
      // Fraction limbs make up the two limbs that the division needs, but np
      // has no room for the remainder: refused before anything is written,
      // which the read-only limbs show.
      {"divrem_2 one dividend limb",
       [] {
         const mp_ptr v = read_only_limbs(Limbs(buffer, buffer + 64));
         refmpn_divrem_2(v + 40, 1, v, 1, v + 20);
       },
       "nn >= 2"},
      {"divrem_2 no dividend limbs",
       [] {
         const mp_ptr v = read_only_limbs(Limbs(buffer, buffer + 64));
         refmpn_divrem_2(v + 40, 2, v, 0, v + 20);
       },
       "nn >= 2"},
      {"mod2 over the divisor", [] { refmpn_mod2(buffer + 1, buffer + 10, buffer); },
       "! refmpn_overlap_p (r, (mp_size_t) 2, d, (mp_size_t) 2)"},
      {"mod2 more than 64 doublings", [] { refmpn_mod2(buffer, TOP_BIT, ONE); }, "n <= (64 - 0)"},
      {"mod2 zero by zero", [] { refmpn_mod2(buffer, ZERO, ZERO); }, "refmpn_cmp (r, d, (mp_size_t) 2) < 0"},
      {"bdiv_q negative size", [] { refmpn_bdiv_q(buffer + 40, buffer, -1, ONE, 1); }, "nn >= 0"},
      {"bdiv_q empty divisor", [] { refmpn_bdiv_q(buffer + 40, buffer, 2, ONE, 0); }, "dn >= 1"},
      {"bdiv_q even divisor", [] { refmpn_bdiv_q(buffer + 40, buffer, 2, TOP_BIT, 2); }, "(dp[0] & 1) == 1"},
  });
}

// ---- Under the library whose Toom products are wrong ----

// An exact division whose multiply-back takes a Toom product: the wrong
// product must fail the comparison with the dividend.
TEST(RefmpnDivToomFault, MultiplyingBackCatchesTheWrongProduct) {
  SKIP_UNLESS_TOOM_FAULT();
  oracle::expect_deaths({
      {"114-limb quotient and divisor",
       [] {
         std::mt19937_64 gen(106);
         const Limbs q = oracle::uniform_limbs(gen, 114);
         Limbs d = oracle::uniform_limbs(gen, 114);
         d.back() |= HIGH_BIT;
         // The product is computed here, so it is exact; its top 114 limbs
         // are below d and the division's high quotient limb is 0.
         Limbs n = oracle::mul(q, d), qp(114);
         refmpn_sb_div_qr(qp.data(), n.data(), 228, d.data(), 114);
       },
       "refmpn_cmp (mp, np_orig, nsize) == 0"},
  });
}

}  // namespace
