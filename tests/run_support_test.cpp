// The run lifecycle: the global random state's life and its refusal to be
// created twice.  The seed lines are checked on the whole program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/misc.h"
#include "tests/oracle.h"

namespace {

// Whether the global random state draws what a state seeded with value
// draws.
bool draws_as_seeded(uint32_t value) {
  mpz_t seed;
  __zorvz_init(seed);
  __zorvz_set_ui(seed, value);
  const bool same = oracle::draws_as_seeded(RANDS, seed);
  __zorvz_clear(seed);
  return same;
}

class RunSupport : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { tests_rand_end(); }
};

// The message goes to standard output; the death test reads standard error,
// so the statement sends the one to the other first, unbuffered as a run
// makes it.
TEST_F(RunSupport, RandomStateCreatedTooEarly) {
  EXPECT_DEATH(
      {
        std::fflush(stdout);
        dup2(fileno(stderr), fileno(stdout));
        std::setbuf(stdout, nullptr);
        (void)RANDS;
        tests_rand_start();
      },
      "^Please let tests_start\\(\\) initialize the global __zorv_rands\\.\n"
      "ie\\. ensure that function is called before the first use of RANDS\\.\n$");
}

TEST_F(RunSupport, RandStartSeedsAndRandEndReleases) {
  unsetenv("ZORV_CHECK_RANDOMIZE");
  tests_rand_start();
  ASSERT_TRUE(__zorv_rands_initialized);
  // Unseeded: the default state's first draw.
  mp_limb_t first;
  RANDS->fns->get(RANDS, &first, 32);
  EXPECT_EQ(first, 3499211612u);
  tests_rand_end();
  EXPECT_FALSE(__zorv_rands_initialized);
  tests_rand_end();  // a second end does nothing
  EXPECT_FALSE(__zorv_rands_initialized);
}

TEST_F(RunSupport, GivenSeedSeedsLikeTheSameNumber) {
  setenv("ZORV_CHECK_RANDOMIZE", "0x3039", 1);
  testing::internal::CaptureStdout();
  tests_rand_start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Re-seeding with ZORV_CHECK_RANDOMIZE=12345\n");
  EXPECT_TRUE(draws_as_seeded(12345));
  unsetenv("ZORV_CHECK_RANDOMIZE");
}

// A seed given as text is read as ZORV_CHECK_RANDOMIZE is, and handed back
// with its sign; its magnitude seeds.
TEST_F(RunSupport, GivenTextSeedsAndGivesTheSeedBack) {
  mpz_t seed;
  __zorvz_init(seed);
  testing::internal::CaptureStdout();
  tests_rand_start("-0x3039", seed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Re-seeding with ZORV_CHECK_RANDOMIZE=-12345\n");
  EXPECT_EQ(__zorvz_get_ui(seed), 12345u);
  EXPECT_LT(seed->size, 0);
  EXPECT_TRUE(draws_as_seeded(12345));
  tests_rand_end();

  tests_rand_start(nullptr, seed);
  EXPECT_EQ(seed->size, 0);
  __zorvz_clear(seed);
}

TEST(AlignPointer, RoundsUpToTheAlignment) {
  EXPECT_EQ(align_pointer(reinterpret_cast<void *>(0x1001), 16), reinterpret_cast<void *>(0x1010));
  EXPECT_EQ(align_pointer(reinterpret_cast<void *>(0x1010), 16), reinterpret_cast<void *>(0x1010));
  EXPECT_EQ(align_pointer(reinterpret_cast<void *>(0x1fff), 4096), reinterpret_cast<void *>(0x2000));
}

}  // namespace
