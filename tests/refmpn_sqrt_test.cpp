// The reference square root against the defining inequality
// s² <= n < (s + 1)², with the remainder n - s² computed independently.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

using oracle::less;

// Zero becomes the empty vector, so that equal numbers compare equal with ==.
Limbs normalized(Limbs a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

// Operands of about n limbs: uniform, with long runs, perfect squares and
// the squares less one, which have the largest remainder 2s.
Limbs operand(std::mt19937_64 &gen, mp_size_t n, int kind) {
  // Kinds 0 and 1 differ only in what the generator draws. The routine requires a nonzero top
  // limb, so a zero one becomes 1.
  if (kind < 2) {
    Limbs out = oracle::random_limbs(gen, n);
    if (out.back() == 0) out.back() = 1;
    return out;
  }
  // For odd n the square can have n + 1 limbs: n = 3 gives a root of 2 limbs and a square of up to
  // 4. The size must therefore be taken from the result, not from n.
  Limbs root = oracle::random_limbs(gen, (n + 1) / 2);
  root[0] |= 2;  // s² - 1 stays nonzero
  const Limbs square = oracle::mul(root, root);
  // With s = 3, 9 - 1 = 8 has root 2 and remainder 4, twice the root.
  return normalized(kind == 3 ? oracle::sub(square, {1}) : square);
}

TEST(RefmpnSqrt, RootAndRemainderOfEveryShape) {
  enum Remainder { separate, on_operand, none };
  std::mt19937_64 gen(71);
  for (mp_size_t n = 1; n <= 9; n++) {
    for (int kind = 0; kind < 4; kind++) {
      for (Remainder where : {separate, on_operand, none}) {
        const Limbs np = operand(gen, n, kind);
        const mp_size_t size = np.size(), ssize = (size + 1) / 2;
        Limbs s(ssize + 1, GUARD), r = where == on_operand ? np : Limbs(size, GUARD);
        r.push_back(GUARD);
        const mp_size_t result = refmpn_sqrtrem(s.data(), where == none ? nullptr : r.data(),
                                                where == on_operand ? r.data() : np.data(), size);
        SCOPED_TRACE(testing::Message() << "size " << size << " kind " << kind << " where " << where);
        ASSERT_EQ(s.back(), GUARD);
        s.pop_back();
        // An operand with a nonzero top limb has a root that needs all (size + 1) / 2 limbs.
        EXPECT_NE(s.back(), 0u);
        const Limbs square = oracle::mul(s, s);
        // (s + 1)² is formed as s² + 2s + 1. The two bounds are assertions that end the test,
        // since the subtraction below needs np to be at least the square.
        const Limbs next = oracle::add(oracle::mul(s, s), oracle::add(oracle::add(s, s), {1}));
        ASSERT_FALSE(less(np, square));
        ASSERT_TRUE(less(np, next));
        const Limbs remainder = normalized(oracle::sub(np, square));
        // Without a remainder area the return value tells only whether there is a remainder, not
        // its size.
        if (where == none) {
          EXPECT_EQ(result, remainder.empty() ? 0 : 1);
          continue;
        }
        ASSERT_EQ(result, static_cast<mp_size_t>(remainder.size()));
        EXPECT_EQ(Limbs(r.begin(), r.begin() + result), remainder);
        // Limbs above the remainder are left as they were.
        const Limbs before = where == on_operand ? oracle::with_guard(np) : Limbs(size + 1, GUARD);
        EXPECT_EQ(Limbs(r.begin() + result, r.end()), Limbs(before.begin() + result, before.end()));
      }
    }
  }
}

TEST(RefmpnSqrt, HandCheckedRoots) {
  // 2^64 - 1 is (2^32 - 1)² + 2(2^32 - 1), the largest remainder for its root. 2^128 takes three
  // limbs and its root two.
  const struct {
    Limbs n, root, remainder;
  } cases[] = {
      {{1}, {1}, {}},          {{2}, {1}, {1}}, {{ONES}, {0xffffffff}, {0x1fffffffe}}, {{0, 1}, {0x100000000}, {}},
      {{0, 0, 1}, {0, 1}, {}},
  };
  for (const auto &c : cases) {
    Limbs s(c.root.size(), GUARD), r(c.n.size(), GUARD);
    EXPECT_EQ(refmpn_sqrtrem(s.data(), r.data(), c.n.data(), c.n.size()), static_cast<mp_size_t>(c.remainder.size()));
    EXPECT_EQ(s, c.root);
    EXPECT_EQ(Limbs(r.begin(), r.begin() + c.remainder.size()), c.remainder);
    EXPECT_EQ(refmpn_sqrtrem(s.data(), nullptr, c.n.data(), c.n.size()), c.remainder.empty() ? 0 : 1);
  }
  // An empty operand writes nothing.
  Limbs s{GUARD}, r{GUARD};
  EXPECT_EQ(refmpn_sqrtrem(s.data(), r.data(), r.data(), 0), 0);
  EXPECT_EQ(s, Limbs{GUARD});
  EXPECT_EQ(r, Limbs{GUARD});
}

// Each case satisfies the conditions of the rows above it. In the last, the root's single limb
// v[3] is also the operand's top limb, and the null remainder meets both conditions on rp.
TEST(RefmpnSqrtDeathTest, PreconditionsInOrder) {
  static Limbs v{5, 6, 7, 8, 9, 0};
  oracle::expect_deaths({
      {"negative size", [] { refmpn_sqrtrem(v.data(), nullptr, v.data() + 2, -1); }, "nsize >= 0"},
      {"zero top limb", [] { refmpn_sqrtrem(v.data(), nullptr, v.data() + 4, 2); }, "np[nsize - 1] != 0"},
      {"remainder partly over operand", [] { refmpn_sqrtrem(v.data(), v.data() + 3, v.data() + 2, 2); },
       "rp == ((void *)0) || ((np) == (rp) || ! ((np) + (nsize) > (rp) && (rp) + (nsize) > (np)))"},
      {"root over remainder", [] { refmpn_sqrtrem(v.data() + 1, v.data(), v.data() + 3, 2); },
       "rp == ((void *)0) || ! ((sp) + ((nsize + 1) / 2) > (rp) && (rp) + (nsize) > (sp))"},
      {"root over operand", [] { refmpn_sqrtrem(v.data() + 3, nullptr, v.data() + 2, 2); },
       "! ((sp) + ((nsize + 1) / 2) > (np) && (np) + (nsize) > (sp))"},
  });
}

}  // namespace
