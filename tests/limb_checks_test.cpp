// Every limb routine through the checks' shared layer (check/limb_checks.h),
// on one table of operand patterns at every size from 0 or 1 to MAX_SIZE and,
// for the shifts, at every count.  The layer runs each case in every
// placement that the routine's contract allows (the destination on a source,
// below or above it, both sources one vector) with guard limbs around every
// vector, compares it with the reference arithmetic, and on a disagreement
// writes its dump and aborts, which fails the test.
#include "check/limb_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/oracle.h"

namespace {

constexpr mp_size_t MAX_SIZE = 100;

// Operands whose carries, borrows and shifted-out bits reach their
// extremes: each limb i of n from one rule.
struct Pattern {
  const char *name;
  mp_limb_t (*limb)(mp_size_t i, mp_size_t n);
};

const Pattern PATTERNS[] = {
    {"zeros", [](mp_size_t, mp_size_t) { return mp_limb_t{0}; }},
    {"ones", [](mp_size_t, mp_size_t) { return ONES; }},
    {"one", [](mp_size_t i, mp_size_t) { return mp_limb_t{i == 0}; }},
    {"top bits", [](mp_size_t, mp_size_t) { return HIGH_BIT; }},
    {"ones but the lowest bit", [](mp_size_t, mp_size_t) { return ONES - 1; }},
    {"alternating bits", [](mp_size_t i, mp_size_t) { return i % 2 == 0 ? 0x5555555555555555 : 0xaaaaaaaaaaaaaaaa; }},
    {"ones below zeros", [](mp_size_t i, mp_size_t n) { return i < n / 2 ? ONES : 0; }},
    {"zeros below ones", [](mp_size_t i, mp_size_t n) { return i < n / 2 ? 0 : ONES; }},
    {"uniform", [](mp_size_t i, mp_size_t n) { return std::mt19937_64(static_cast<uint64_t>(n) << 32 | i)(); }},
};

Limbs make(const Pattern &pattern, mp_size_t n) {
  Limbs limbs(static_cast<size_t>(std::max(n, mp_size_t{1})));
  for (mp_size_t i = 0; i < n; i++) limbs[i] = pattern.limb(i, n);
  return limbs;
}

// Limbs that single limbs (multipliers, divisors, the s2 of add_1) take.
const mp_limb_t LIMBS[] = {0, 1, 2, HIGH_BIT - 1, HIGH_BIT, ONES - 1, ONES, 0x9e3779b97f4a7c15};

// Runs check on every pair of patterns at every size from first to
// MAX_SIZE; each case is numbered as the dump shows it.
template <typename Check>
void for_each_pair(mp_size_t first, Check check) {
  int32_t test = 0;
  for (mp_size_t n = first; n <= MAX_SIZE; n++)
    for (const Pattern &p : PATTERNS)
      for (const Pattern &q : PATTERNS) check(test++, make(p, n), make(q, n), n);
}

template <typename Check>
void for_each_vector(mp_size_t first, Check check) {
  int32_t test = 0;
  for (mp_size_t n = first; n <= MAX_SIZE; n++)
    for (const Pattern &p : PATTERNS) check(test++, make(p, n), n);
}

TEST(LimbChecks, TwoSources) {
  for_each_pair(1, [](int32_t test, const Limbs &a, const Limbs &b, mp_size_t n) {
    check_add_n(test, a.data(), b.data(), n);
    check_sub_n(test, a.data(), b.data(), n);
    check_addmul_1(test, a.data(), b.data(), n, LIMBS[test % std::size(LIMBS)]);
    check_addaddmul_1msb0(test, a.data(), b.data(), n, LIMBS[test % std::size(LIMBS)] & ~HIGH_BIT,
                          LIMBS[(test / 3) % std::size(LIMBS)] & ~HIGH_BIT);
  });
  for_each_pair(0, [](int32_t test, const Limbs &a, const Limbs &b, mp_size_t n) {
    check_cmp(test, a.data(), b.data(), n);
    check_cmp(test, a.data(), a.data(), n);
  });
}

TEST(LimbChecks, OneSourceAndALimb) {
  for_each_vector(1, [](int32_t test, const Limbs &a, mp_size_t n) {
    for (const mp_limb_t limb : LIMBS) {
      check_add_1(test, a.data(), n, limb);
      check_sub_1(test, a.data(), n, limb);
      check_mul_1(test, a.data(), n, limb, 1 + test % n);
    }
  });
  for_each_vector(0, [](int32_t test, const Limbs &a, mp_size_t n) {
    for (const mp_limb_t d : LIMBS)
      if (d != 0) check_mod_1(test, a.data(), n, d);
  });
}

TEST(LimbChecks, ShiftsByEveryCount) {
  for_each_vector(1, [](int32_t test, const Limbs &a, mp_size_t n) {
    for (uint32_t cnt = 1; cnt <= 63; cnt++) {
      check_lshift(test, a.data(), n, cnt, 1 + static_cast<mp_size_t>(cnt) % n);
      check_rshift(test, a.data(), n, cnt, 1 + static_cast<mp_size_t>(cnt) % n);
    }
  });
}

TEST(LimbChecks, CopiesAndZeroTests) {
  for_each_vector(0, [](int32_t test, const Limbs &a, mp_size_t n) {
    check_zero_p(test, a.data(), n);
    check_copyi(test, a.data(), n, 1 + test % std::max(n, mp_size_t{1}));
  });
}

TEST(LimbChecks, HenselQuotients) {
  int32_t test = 0;
  for (mp_size_t nn = 0; nn <= 40; nn++)
    for (mp_size_t dn = 1; dn <= 20; dn++)
      for (const Pattern &p : PATTERNS) {
        Limbs d = make(PATTERNS[test % std::size(PATTERNS)], dn);
        d[0] |= 1;
        check_sbpi1_bdiv_q(test++, make(p, nn).data(), nn, d.data(), dn);
      }
}

TEST(LimbChecks, ToomProducts) {
  int32_t test = 0;
  for (mp_size_t n = 0; n <= MAX_SIZE; n++)
    for (const Pattern &p : PATTERNS) {
      const Limbs a = make(p, n), b = make(PATTERNS[test % std::size(PATTERNS)], n);
      for (const auto check : {check_toom22_mul, check_toom33_mul, check_toom44_mul, check_toom6h_mul})
        check(test, a.data(), b.data(), n);
      test++;
    }
}

}  // namespace
