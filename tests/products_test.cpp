// The one-limb products against 128-bit arithmetic, limb by limb, on operands
// that stress carries.
#include <gtest/gtest.h>

#include <vector>

#include "zorv.h"

namespace {

using u128 = unsigned __int128;
using Limbs = std::vector<mp_limb_t>;

constexpr mp_limb_t ONES = ~mp_limb_t{0};
constexpr mp_limb_t MSB0_MAX = ONES >> 1;

// {a, n}·u + {b, n}·v + {r, n} (the last when accumulate) computed a limb at a
// time with a two-limb carry, independently of the library.
Limbs expected_sum(const Limbs &a, mp_limb_t u, const Limbs &b, mp_limb_t v, const Limbs &r) {
  Limbs out(a.size() + 1);
  u128 carry_low = 0;
  mp_limb_t carry_high = 0;  // the carry can exceed 128 bits only by a little
  for (size_t i = 0; i < a.size(); i++) {
    u128 pa = static_cast<u128>(a[i]) * u;
    u128 pb = b.empty() ? 0 : static_cast<u128>(b[i]) * v;
    u128 sum = pa + carry_low;
    mp_limb_t over = sum < pa;
    u128 sum2 = sum + pb;
    over += sum2 < sum;
    u128 sum3 = sum2 + (r.empty() ? 0 : r[i]);
    over += sum3 < sum2;
    out[i] = static_cast<mp_limb_t>(sum3);
    carry_low = (sum3 >> 64) + (static_cast<u128>(over + carry_high) << 64);
    carry_high = 0;
  }
  out[a.size()] = static_cast<mp_limb_t>(carry_low);
  return out;
}

struct Operands {
  const char *name;
  Limbs a, b;
  mp_limb_t u, v;
};

const Operands CASES[] = {
    {"single limbs", {3}, {5}, 7, 11},
    {"all ones at the largest multipliers", Limbs(8, ONES), Limbs(8, ONES), MSB0_MAX, MSB0_MAX},
    {"all ones by one", Limbs(5, ONES), Limbs(5, ONES), 1, 1},
    {"zero multipliers", {ONES, 1, 2}, {ONES, ONES, ONES}, 0, 0},
    {"one zero operand", Limbs(4, 0), Limbs(4, ONES), MSB0_MAX, MSB0_MAX},
    {"alternating", {ONES, 0, ONES, 0, ONES, 0}, {0, ONES, 0, ONES, 0, ONES}, MSB0_MAX, MSB0_MAX - 1},
    {"top limb only", {0, 0, 0, ONES}, {0, 0, 0, 1}, MSB0_MAX, 2},
    {"long carry chain", Limbs(33, ONES), Limbs(33, ONES), mp_limb_t{1} << 62, mp_limb_t{1} << 62},
};

TEST(Products, FusedMatchesWideArithmetic) {
  for (const Operands &c : CASES) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<mp_size_t>(c.a.size());
    Limbs r(n + 1);
    r[n] = __zorvn_addaddmul_1msb0(r.data(), c.a.data(), c.b.data(), n, c.u, c.v);
    EXPECT_EQ(r, expected_sum(c.a, c.u, c.b, c.v, {}));
  }
}

TEST(Products, MulAndAddmulMatchWideArithmetic) {
  for (const Operands &c : CASES) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<mp_size_t>(c.a.size());
    // Multipliers with the top bit set too: these routines take any limb.
    for (mp_limb_t u : {c.u, c.u | mp_limb_t{1} << 63, ONES}) {
      Limbs r(n + 1);
      r[n] = __zorvn_mul_1(r.data(), c.a.data(), n, u);
      EXPECT_EQ(r, expected_sum(c.a, u, {}, 0, {}));

      Limbs acc = c.b;
      acc.push_back(__zorvn_addmul_1(acc.data(), c.a.data(), n, u));
      EXPECT_EQ(acc, expected_sum(c.a, u, {}, 0, c.b));
    }
  }
}

// The fused routine and the two-pass reference agree, in place over either
// operand too.
TEST(Products, FusedAgreesWithTwoPassInPlace) {
  for (const Operands &c : CASES) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<mp_size_t>(c.a.size());
    Limbs two_pass(n + 1);
    two_pass[n] = __zorvn_mul_1(two_pass.data(), c.a.data(), n, c.u);
    two_pass[n] += __zorvn_addmul_1(two_pass.data(), c.b.data(), n, c.v);

    Limbs over_a = c.a;
    over_a.push_back(__zorvn_addaddmul_1msb0(over_a.data(), over_a.data(), c.b.data(), n, c.u, c.v));
    EXPECT_EQ(over_a, two_pass);
    Limbs over_b = c.b;
    over_b.push_back(__zorvn_addaddmul_1msb0(over_b.data(), c.a.data(), over_b.data(), n, c.u, c.v));
    EXPECT_EQ(over_b, two_pass);
  }
}

TEST(Products, CompareOrdersByTopLimbFirst) {
  const Limbs x = {5, 1}, y = {0, 2}, z = {5, 1};
  EXPECT_LT(__zorvn_cmp(x.data(), y.data(), 2), 0);
  EXPECT_GT(__zorvn_cmp(y.data(), x.data(), 2), 0);
  EXPECT_EQ(__zorvn_cmp(x.data(), z.data(), 2), 0);
  EXPECT_EQ(__zorvn_cmp(x.data(), y.data(), 0), 0);
}

}  // namespace
