// Random states: the generator's sequence for known seeds, seeding alike
// through both seed routines, and the global state's vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorv.h"

namespace {

std::vector<uint32_t> draws(zorv_randstate_ptr state, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; i++) {
    mp_limb_t limb;
    state->fns->get(state, &limb, 32);
    out.push_back(static_cast<uint32_t>(limb));
  }
  return out;
}

// The published first outputs of the Mersenne Twister MT19937: for the
// default seed 5489, and for the key {0x123, 0x234, 0x345, 0x456}.  The
// sequence of a seed is thus fixed on every platform.
TEST(Random, MersenneTwisterKnownSequences) {
  zorv_randstate_t state;
  __zorv_randinit_default(state);
  EXPECT_EQ(draws(state, 3), (std::vector<uint32_t>{3499211612u, 581869302u, 3890346734u}));

  mpz_t seed;
  ASSERT_EQ(__zorvz_init_set_str(seed, "0x456000003450000023400000123", 0), 0);
  __zorv_randseed(state, seed);
  EXPECT_EQ(draws(state, 3), (std::vector<uint32_t>{1067595299u, 955945823u, 477289528u}));
  __zorvz_clear(seed);
  __zorv_randclear(state);
}

TEST(Random, BothSeedRoutinesSeedAlike) {
  for (uint32_t value : {0u, 1u, 12345u, 0xffffffffu}) {
    zorv_randstate_t by_ui, by_object;
    __zorv_randinit_default(by_ui);
    __zorv_randinit_mt_noseed(by_object);
    __zorv_randseed_ui(by_ui, value);
    mpz_t seed;
    __zorvz_init_set_str(seed, std::to_string(value).c_str(), 10);
    __zorv_randseed(by_object, seed);
    EXPECT_EQ(draws(by_ui, 5), draws(by_object, 5)) << value;
    __zorvz_clear(seed);
    __zorv_randclear(by_ui);
    __zorv_randclear(by_object);
  }
}

TEST(Random, DistinctSeedsOfAnySizeGiveDistinctSequences) {
  const char *seeds[] = {"0", "1", "4294967296", "18446744073709551616", "98765432109876543210987654321"};
  std::vector<std::vector<uint32_t>> seen;
  for (const char *text : seeds) {
    zorv_randstate_t state;
    __zorv_randinit_default(state);
    mpz_t seed;
    __zorvz_init_set_str(seed, text, 10);
    __zorv_randseed(state, seed);
    const auto sequence = draws(state, 4);
    for (const auto &other : seen) EXPECT_NE(sequence, other) << text;
    seen.push_back(sequence);
    __zorvz_clear(seed);
    __zorv_randclear(state);
  }
}

TEST(Random, UrandommUiCoversItsRangeOnly) {
  zorv_randstate_t state;
  __zorv_randinit_default(state);
  std::vector<int> counts(7);
  for (int i = 0; i < 7000; i++) {
    const uint32_t r = __zorv_urandomm_ui(state, 7);
    ASSERT_LT(r, 7u);
    counts[r]++;
  }
  for (int c : counts) EXPECT_GT(c, 800);
  EXPECT_EQ(__zorv_urandomm_ui(state, 1), 0u);
  __zorv_randclear(state);
}

}  // namespace
