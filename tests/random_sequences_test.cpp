// The numbers the random generators draw, pinned by hashes: every case the
// check draws for a few seeds, and fixed draws through each generator and
// each routine that draws.  A seed printed by a failing run must bring back
// the same cases with any later build, so these values never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "check/cases.h"
#include "tests/hash.h"
#include "zorv.h"

namespace {

// An object's signed size, then its limbs.
uint64_t hash_mpz(uint64_t hash, mpz_srcptr z) {
  hash = hash_word(hash, static_cast<uint64_t>(int64_t{z->size}));
  return hash_limbs(hash, z->d, z->size < 0 ? -z->size : z->size);
}

// A state seeded as the check seeds the global one from ZORV_CHECK_RANDOMIZE
// (null: unset, the default seed).
void seed_as_check(zorv_randstate_ptr state, const char *value) {
  __zorv_randinit_default(state);
  if (value == nullptr) return;
  mpz_t seed;
  __zorvz_init_set_str(seed, value, 0);
  __zorv_randseed(state, seed);
  __zorvz_clear(seed);
}

// The global state as at its first use: the default seed.
void restart_global_state() {
  if (__zorv_rands_initialized) __zorv_randclear(__zorv_rands);
  __zorv_randinit_default(__zorv_rands);
  __zorv_rands_initialized = 1;
}

// Bit counts that end a limb at every kind of place, twice over a limb and a
// 32-bit word, and draws long enough to run through several regenerations
// of the Mersenne Twister at different offsets.
constexpr std::initializer_list<uint32_t> BIT_COUNTS = {
    1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 1000, 5, 64 * 700, 19968, 3, 64 * 313 + 17, 32};

// The state's get function for each bit count in turn, every limb hashed.
uint64_t hash_gets(zorv_randstate_ptr state, int rounds) {
  uint64_t hash = FNV_START;
  mp_limb_t limbs[(std::max(BIT_COUNTS) + 63) / 64];
  for (int round = 0; round < rounds; round++) {
    for (uint32_t bits : BIT_COUNTS) {
      const mp_size_t n = static_cast<mp_size_t>((bits + 63) / 64);
      state->fns->get(state, limbs, bits);
      hash = hash_limbs(hash, limbs, n);
    }
  }
  return hash;
}

// __zorvz_urandomb for each bit count in turn, then __zorvz_rrandomb for
// each and for long values.
uint64_t hash_mpz_draws(zorv_randstate_ptr state, int rounds) {
  uint64_t hash = FNV_START;
  mpz_t z;
  __zorvz_init(z);
  for (int round = 0; round < rounds; round++) {
    for (uint32_t bits : BIT_COUNTS) {
      __zorvz_urandomb(z, state, bits);
      hash = hash_mpz(hash, z);
    }
    __zorvz_urandomb(z, state, 0);
    hash = hash_mpz(hash, z);
  }
  for (int round = 0; round < rounds; round++) {
    for (uint32_t bits : BIT_COUNTS) {
      __zorvz_rrandomb(z, state, bits);
      hash = hash_mpz(hash, z);
    }
  }
  for (uint32_t bits : {0u, 2u, 4096u, 65537u, 1000000u, 1u << 22}) {
    __zorvz_rrandomb(z, state, bits);
    hash = hash_mpz(hash, z);
  }
  __zorvz_clear(z);
  return hash;
}

TEST(PinnedSequences, CasesOfTheCheck) {
  const struct {
    const char *seed;
    uint64_t hash;
  } SEEDS[] = {
      {nullptr, 0x7740c44e70b21ab2u},
      {"123", 0x893564cb8cb1f298u},
      {"0x10", 0x61c581cac9a95834u},
      {"9876543210987654321", 0xb84dee038f183212u},
  };
  for (const auto &row : SEEDS) {
    zorv_randstate_t state;
    seed_as_check(state, row.seed);
    mpz_t scratch, op1, op2;
    __zorvz_inits(scratch, op1, op2, nullptr);
    uint64_t hash = FNV_START;
    for (int32_t i = 0; i < ADDADDMUL_CASES; i++) {
      const AddaddmulCase c = draw_addaddmul_case(state, scratch, op1, op2);
      hash = hash_limbs(hash, c.a, c.n);
      hash = hash_limbs(hash, c.b, c.n);
      hash = hash_word(hash, static_cast<uint64_t>(c.n));
      hash = hash_word(hash, c.u);
      hash = hash_word(hash, c.v);
    }
    EXPECT_EQ(hash, row.hash) << (row.seed == nullptr ? "default seed" : row.seed);
    __zorvz_clears(scratch, op1, op2, nullptr);
    __zorv_randclear(state);
  }
}

TEST(PinnedSequences, MersenneTwister) {
  zorv_randstate_t state;
  seed_as_check(state, nullptr);
  EXPECT_EQ(hash_gets(state, 3), 0x2b6fe0a9d73605bcu);
  EXPECT_EQ(hash_mpz_draws(state, 3), 0xfe2ce6ce5691eb40u);

  uint64_t hash = FNV_START;
  for (uint32_t n : {1u, 2u, 3u, 7u, 1000u, 0x80000001u, 0xffffffffu})
    for (int i = 0; i < 200; i++) hash = hash_word(hash, __zorv_urandomm_ui(state, n));
  EXPECT_EQ(hash, 0xf4994a9fcd8e83d8u);
  __zorv_randclear(state);
}

TEST(PinnedSequences, GlobalStateVectors) {
  constexpr mp_size_t SIZES[] = {1, 2, 3, 7, 33, 100, 1000, 313};
  mp_limb_t limbs[1000];
  restart_global_state();
  uint64_t hash = FNV_START;
  for (mp_size_t n : SIZES) {
    __zorvn_random(limbs, n);
    hash = hash_limbs(hash, limbs, n);
  }
  EXPECT_EQ(hash, 0x704c4aff9095f192u);

  restart_global_state();
  hash = FNV_START;
  for (int round = 0; round < 20; round++) {
    for (mp_size_t n : SIZES) {
      __zorvn_random2(limbs, n);
      hash = hash_limbs(hash, limbs, n);
    }
  }
  EXPECT_EQ(hash, 0x737e6c885fac2f28u);
}

TEST(PinnedSequences, LinearCongruential) {
  const struct {
    uint32_t size;  // for __zorv_randinit_lc_2exp_size; 0: the generator below
    uint64_t gets, mpz_draws;
  } GENERATORS[] = {
      {8, 0x304914f51071a7f6u, 0xff12d5dc43b93ea5u},
      {16, 0xd24ad0fa4d0c50deu, 0x6f17d5d6d017588bu},
      {128, 0x16bb650386adab2eu, 0xde6c6bf8474568b6u},
      {0, 0xcf33e2d9ec05c0b8u, 0xb444db1f1967c1e0u},
  };
  for (const auto &row : GENERATORS) {
    SCOPED_TRACE(testing::Message() << "size " << row.size);
    zorv_randstate_t state;
    if (row.size != 0) {
      ASSERT_NE(__zorv_randinit_lc_2exp_size(state, row.size), 0);
    } else {
      // m = 100 with a multiplier above 2^100, which the generator reduces.
      mpz_t a;
      __zorvz_init_set_str(a, "0x3f0123456789abcdef0123456789abcd", 0);
      __zorv_randinit_lc_2exp(state, a, 12345, 100);
      __zorvz_clear(a);
    }
    __zorv_randseed_ui(state, 20240613);
    EXPECT_EQ(hash_gets(state, 1), row.gets);
    EXPECT_EQ(hash_mpz_draws(state, 1), row.mpz_draws);
    __zorv_randclear(state);
  }
}

}  // namespace
