// Linear congruential generators modulo 2^m: the drawn bits against the
// recurrence computed independently in 128-bit arithmetic, seeding, and the
// generators of the size table.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "zorv.h"

namespace {

using u128 = unsigned __int128;

u128 low_bits_mask(uint32_t m) { return m == 128 ? ~u128{0} : (u128{1} << m) - 1; }

// The generator as the recurrence defines it, for m up to 128: X <- a·X + c
// mod 2^m, each step giving bits m/2 (rounded down) to m - 1 of X, set one
// bit at a time, the first step's bits lowest.
struct Reference {
  uint32_t m;
  u128 a, c, x;
};

std::vector<mp_limb_t> reference_draw(Reference &r, uint32_t bits) {
  std::vector<mp_limb_t> out((bits + 63) / 64, 0);
  const uint32_t low = r.m / 2;
  for (uint32_t pos = 0; pos < bits;) {
    r.x = (r.a * r.x + r.c) & low_bits_mask(r.m);
    for (uint32_t i = low; i < r.m && pos < bits; i++, pos++)
      if ((r.x >> i) & 1) out[pos / 64] |= mp_limb_t{1} << (pos % 64);
  }
  return out;
}

std::vector<mp_limb_t> draw(zorv_randstate_ptr state, uint32_t bits) {
  std::vector<mp_limb_t> out((bits + 63) / 64, 0xbad);
  state->fns->get(state, out.data(), bits);
  return out;
}

// An integer object of the given limbs and sign.
void set_limbs(mpz_ptr z, std::vector<mp_limb_t> limbs, bool negative) {
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  const auto n = static_cast<mp_size_t>(limbs.size());
  __zorvz_realloc(z, n);
  for (mp_size_t i = 0; i < n; i++) z->d[i] = limbs[i];
  z->size = negative ? -n : n;
}

// A value modulo 2^m from its low two limbs, either sign.
u128 mod_2exp(mp_limb_t low, mp_limb_t high, bool negative, uint32_t m) {
  const u128 magnitude = u128{high} << 64 | low;
  return (negative ? u128{0} - magnitude : magnitude) & low_bits_mask(m);
}

TEST(LinearCongruential, DrawsFollowTheRecurrence) {
  const mp_limb_t A_LOW = 0xf39cc0605cedc835, A_HIGH = 0x9e3779b97f4a7c15;
  const mp_limb_t SEED_LIMBS[3] = {0x0123456789abcdef, 0xfedcba9876543210, 0x5555};
  const uint32_t DRAW_SIZES[] = {1, 7, 64, 65, 200, 13};
  mpz_t a, seed;
  __zorvz_inits(a, seed, nullptr);
  for (uint32_t m : {1u, 2u, 5u, 8u, 13u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 127u, 128u}) {
    for (bool negative_a : {false, true}) {
      for (uint32_t c : {0u, 1u, 0xffffffffu}) {
        for (int seeding = 0; seeding < 3; seeding++) {
          SCOPED_TRACE(testing::Message()
                       << "m " << m << (negative_a ? " a<0" : "") << " c " << c << " seeding " << seeding);
          set_limbs(a, {A_LOW, A_HIGH, 77}, negative_a);
          zorv_randstate_t state;
          __zorv_randinit_lc_2exp(state, a, c, m);
          Reference ref = {m, mod_2exp(A_LOW, A_HIGH, negative_a, m), c, 0};
          if (seeding == 1) {
            __zorv_randseed_ui(state, 0x9abcdef1);
            ref.x = u128{0x9abcdef1} & low_bits_mask(m);
          } else if (seeding == 2) {
            // A negative seed above 2^128.
            set_limbs(seed, {SEED_LIMBS[0], SEED_LIMBS[1], SEED_LIMBS[2]}, true);
            __zorv_randseed(state, seed);
            ref.x = mod_2exp(SEED_LIMBS[0], SEED_LIMBS[1], true, m);
          }
          for (uint32_t bits : DRAW_SIZES) ASSERT_EQ(draw(state, bits), reference_draw(ref, bits)) << bits;
          __zorv_randclear(state);
        }
      }
    }
  }
  __zorvz_clears(a, seed, nullptr);
}

TEST(LinearCongruential, SizeTableCoversUpTo128Bits) {
  zorv_randstate_t state;
  EXPECT_EQ(__zorv_randinit_lc_2exp_size(state, 129), 0);
  EXPECT_EQ(__zorv_randinit_lc_2exp_size(state, 0xffffffffu), 0);
  for (uint32_t size = 0; size <= 128; size++) {
    ASSERT_NE(__zorv_randinit_lc_2exp_size(state, size), 0) << size;
    __zorv_randclear(state);
  }
}

// About half of the bits are ones, and seeding through either routine with
// equal values gives the same sequence.
TEST(LinearCongruential, SizeTableGeneratorsLookRandom) {
  for (uint32_t size : {1u, 8u, 9u, 16u, 17u, 32u, 64u, 65u, 128u}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    zorv_randstate_t by_ui, by_object;
    ASSERT_NE(__zorv_randinit_lc_2exp_size(by_ui, size), 0);
    ASSERT_NE(__zorv_randinit_lc_2exp_size(by_object, size), 0);
    mpz_t seed;
    __zorvz_init(seed);
    __zorvz_set_ui(seed, 31337);
    __zorv_randseed_ui(by_ui, 31337);
    __zorv_randseed(by_object, seed);
    const auto sequence = draw(by_ui, 64 * 2000);
    EXPECT_EQ(sequence, draw(by_object, 64 * 2000));
    int ones = 0;
    for (mp_limb_t limb : sequence) ones += std::popcount(limb);
    EXPECT_GT(ones, 64 * 2000 * 0.48);
    EXPECT_LT(ones, 64 * 2000 * 0.52);
    __zorvz_clear(seed);
    __zorv_randclear(by_ui);
    __zorv_randclear(by_object);
  }
}

// The generator for up to 8 bits a step has X modulo 2^16 with full period:
// its 8-bit outputs repeat after exactly 2^16 steps, not after 2^15.
TEST(LinearCongruential, SmallestTableGeneratorHasFullPeriod) {
  zorv_randstate_t state;
  ASSERT_NE(__zorv_randinit_lc_2exp_size(state, 8), 0);
  constexpr uint32_t PERIOD = 1 << 16;
  std::vector<mp_limb_t> outputs(PERIOD + 64);
  for (mp_limb_t &out : outputs) state->fns->get(state, &out, 8);
  for (uint32_t i = 0; i < 64; i++) ASSERT_EQ(outputs[i], outputs[i + PERIOD]) << i;
  bool differs_at_half = false;
  for (uint32_t i = 0; i < PERIOD / 2; i++) differs_at_half |= outputs[i] != outputs[i + PERIOD / 2];
  EXPECT_TRUE(differs_at_half);
  __zorv_randclear(state);
}

}  // namespace
