// The remainder by one limb and the 2-adic quotient, against 128-bit
// arithmetic and against products formed limb by limb in the test.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "zorv.h"

namespace {

using u128 = unsigned __int128;
using Limbs = std::vector<mp_limb_t>;

constexpr mp_limb_t ONES = ~mp_limb_t{0};

// Divisors of every kind: 1, powers of two, odd and even, small, normalised
// (bit 63 set) and not, and the moduli that the library's callers use.
const mp_limb_t DIVISORS[] = {1,
                              2,
                              3,
                              7,
                              10,
                              255,
                              (mp_limb_t{1} << 32) + 15,
                              (mp_limb_t{1} << 48) - 1,
                              (mp_limb_t{1} << 63) - 25,
                              mp_limb_t{1} << 63,
                              (mp_limb_t{1} << 63) + 1,
                              0xfedcba9876543210ULL,
                              ONES - 1,
                              ONES};

// {q, n}·d + r, limb by limb; n + 1 limbs.
Limbs mul_add_limb(const Limbs &q, mp_limb_t d, mp_limb_t r) {
  Limbs out(q.size() + 1);
  mp_limb_t carry = r;
  for (size_t i = 0; i < q.size(); i++) {
    const u128 t = static_cast<u128>(q[i]) * d + carry;
    out[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  out[q.size()] = carry;
  return out;
}

TEST(Mod1, OneAndTwoLimbsMatchWideArithmetic) {
  std::mt19937_64 gen(11);
  for (mp_limb_t d : DIVISORS) {
    SCOPED_TRACE(testing::Message() << "d=" << d);
    const mp_limb_t fixed[] = {0, 1, d - 1, d, ONES, ONES - 1};
    for (mp_limb_t low : fixed) {
      EXPECT_EQ(__zorvn_mod_1(&low, 1, d), low % d);
      for (mp_limb_t high : fixed) {
        const mp_limb_t v[2] = {low, high};
        EXPECT_EQ(__zorvn_mod_1(v, 2, d), ((static_cast<u128>(high) << 64) | low) % d);
      }
    }
    for (int i = 0; i < 200; i++) {
      const mp_limb_t v[2] = {gen(), gen() >> (i % 64)};
      EXPECT_EQ(__zorvn_mod_1(v, 1, d), v[0] % d);
      EXPECT_EQ(__zorvn_mod_1(v, 2, d), ((static_cast<u128>(v[1]) << 64) | v[0]) % d);
    }
  }
}

// n = q·d + r with r < d has remainder r, at lengths up to a few hundred
// limbs and with quotients of all ones.
TEST(Mod1, LongVectorsSatisfyQuotientIdentity) {
  std::mt19937_64 gen(12);
  for (mp_limb_t d : DIVISORS) {
    for (size_t length : {1, 2, 3, 8, 57, 300}) {
      for (bool ones : {false, true}) {
        SCOPED_TRACE(testing::Message() << "d=" << d << " length=" << length << " ones=" << ones);
        Limbs q(length);
        for (mp_limb_t &x : q) x = ones ? ONES : gen();
        const mp_limb_t r = ones ? d - 1 : gen() % d;
        const Limbs n = mul_add_limb(q, d, r);
        EXPECT_EQ(__zorvn_mod_1(n.data(), static_cast<mp_size_t>(n.size()), d), r);
      }
    }
  }
}

TEST(Mod1, EmptyVectorIsZero) { EXPECT_EQ(__zorvn_mod_1(nullptr, 0, 7), 0u); }

// The 2-adic inverse of an odd limb, by Newton steps from the limb itself.
mp_limb_t binvert(mp_limb_t d) {
  mp_limb_t inv = d;
  for (int i = 0; i < 6; i++) inv *= 2 - d * inv;
  return inv;
}

// The low nn limbs of {q, nn}·{d, dn}, row by row.
Limbs low_product(const Limbs &q, const Limbs &d, size_t nn) {
  Limbs out(nn, 0);
  for (size_t i = 0; i < nn; i++) {
    mp_limb_t carry = 0;
    for (size_t j = 0; j < d.size() && i + j < nn; j++) {
      const u128 t = static_cast<u128>(q[i]) * d[j] + out[i + j] + carry;
      out[i + j] = static_cast<mp_limb_t>(t);
      carry = static_cast<mp_limb_t>(t >> 64);
    }
    for (size_t k = i + d.size(); carry != 0 && k < nn; k++) {
      out[k] += carry;
      carry = out[k] < carry;
    }
  }
  return out;
}

struct BdivCase {
  size_t nn, dn;
  bool ones;  // all-ones numerator and divisor
};

const BdivCase BDIV_CASES[] = {
    {1, 1, false},   {2, 2, false},  {5, 5, false},  {40, 40, false}, {40, 40, true}, {10, 3, false},
    {100, 7, false}, {100, 7, true}, {64, 1, false}, {3, 10, false},  {1, 4, false},  {33, 32, true},
};

TEST(SbpiBdivQ, QuotientTimesDivisorIsNumeratorModuloPower) {
  std::mt19937_64 gen(13);
  for (const BdivCase &c : BDIV_CASES) {
    for (bool in_place : {false, true}) {
      SCOPED_TRACE(testing::Message() << "nn=" << c.nn << " dn=" << c.dn << " ones=" << c.ones
                                      << " in_place=" << in_place);
      Limbs n(c.nn), d(c.dn);
      for (mp_limb_t &x : n) x = c.ones ? ONES : gen();
      for (mp_limb_t &x : d) x = c.ones ? ONES : gen();
      d[0] |= 1;
      const Limbs numerator = n;
      Limbs q(c.nn);
      mp_ptr qp = in_place ? n.data() : q.data();
      __zorvn_sbpi1_bdiv_q(qp, n.data(), static_cast<mp_size_t>(c.nn), d.data(), static_cast<mp_size_t>(c.dn),
                           -binvert(d[0]));
      const Limbs quotient(qp, qp + c.nn);
      EXPECT_EQ(low_product(quotient, d, c.nn), numerator);
    }
  }
}

// The use that the reference 2-adic inverse makes of it: 1 / {up, n}.
TEST(SbpiBdivQ, InverseOfSmallValues) {
  Limbs one = {1};
  const Limbs three = {3};
  mp_limb_t q = 0;
  __zorvn_sbpi1_bdiv_q(&q, one.data(), 1, three.data(), 1, -binvert(3));
  EXPECT_EQ(q, 0xaaaaaaaaaaaaaaabULL);  // (2·B + 1) / 3

  Limbs unit = {1, 0};
  const Limbs d = {1, 5};
  Limbs inverse(2);
  __zorvn_sbpi1_bdiv_q(inverse.data(), unit.data(), 2, d.data(), 2, -binvert(1));
  EXPECT_EQ(inverse, (Limbs{1, ONES - 4}));
}

TEST(DivDeathTest, WrongInverseAndZeroDivisorFail) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Limbs n = {5, 6}, d = {3}, q(2);
  EXPECT_DEATH(__zorvn_sbpi1_bdiv_q(q.data(), n.data(), 2, d.data(), 1, binvert(3)),
               "zorv assertion failed: dinv \\* dp\\[0\\] == zorv::LIMB_MAX\n");
  EXPECT_DEATH(__zorvn_mod_1(n.data(), 2, 0), "zorv assertion failed: d != 0\n");
}

}  // namespace
