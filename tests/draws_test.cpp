// The seeding of a case (check/draws.h) from |seed|·2^64 + test, checked
// against that key written out in hexadecimal.
#include "check/draws.h"

#include <gtest/gtest.h>

#include "tests/oracle.h"

namespace {

TEST(SeedCase, SeedsFromTheSeedAboveTheCaseNumber) {
  const struct {
    const char *seed;
    int32_t test;
    const char *key;
  } CASES[] = {
      {"0", 0, "0"},
      {"0", 912345, "912345"},
      {"1", 0, "0x10000000000000000"},
      {"12345", 2147483647, "0x3039000000007fffffff"},
      {"-12345", 7, "0x30390000000000000007"},
      {"0xfedcba9876543210fedcba98", 1, "0xfedcba9876543210fedcba980000000000000001"},
  };
  zorv_randstate_t rands;
  __zorv_randinit_default(rands);
  for (const auto &row : CASES) {
    mpz_t seed;
    __zorvz_init_set_str(seed, row.seed, 0);
    // Draws before the seeding change nothing.
    mp_limb_t before[3];
    rands->fns->get(rands, before, 192);
    seed_case(rands, seed, row.test);
    __zorvz_set_str(seed, row.key, 0);
    EXPECT_TRUE(oracle::draws_as_seeded(rands, seed)) << row.key;
    __zorvz_clear(seed);
  }
  __zorv_randclear(rands);
}

}  // namespace
