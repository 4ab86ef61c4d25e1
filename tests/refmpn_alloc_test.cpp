// Overlap rules and limb-vector allocation of the reference arithmetic.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

using oracle::assertion_failure;

// Predicates only compare addresses, so a fake vector far from any memory
// serves, including sizes whose byte counts pass 2^31.
mp_srcptr at(uintptr_t address) { return reinterpret_cast<mp_srcptr>(address); }

TEST(RefmpnOverlap, ByteRanges) {
  const char buffer[16] = {};
  EXPECT_TRUE(byte_overlap_p(buffer, 8, buffer + 1, 0));   // strictly inside
  EXPECT_FALSE(byte_overlap_p(buffer, 8, buffer, 0));      // at the start
  EXPECT_FALSE(byte_overlap_p(buffer, 8, buffer + 8, 0));  // at the end
  EXPECT_TRUE(byte_overlap_p(buffer, 8, buffer + 7, 4));
  EXPECT_FALSE(byte_overlap_p(buffer, 8, buffer + 8, 4));  // touching
}

TEST(RefmpnOverlap, DirectionalPredicates) {
  const mp_limb_t limbs[8] = {};
  const mp_srcptr p = limbs;
  EXPECT_FALSE(refmpn_overlap_p(p, 3, p + 3, 3));  // adjacent
  EXPECT_TRUE(refmpn_overlap_p(p, 3, p + 2, 3));

  EXPECT_TRUE(refmpn_overlap_low_to_high_p(p, p + 1, 4));
  EXPECT_FALSE(refmpn_overlap_low_to_high_p(p + 1, p, 4));
  EXPECT_FALSE(refmpn_overlap_high_to_low_p(p, p + 1, 4));
  EXPECT_TRUE(refmpn_overlap_high_to_low_p(p + 1, p, 4));
  EXPECT_FALSE(refmpn_overlap_fullonly_p(p, p + 1, 4));
  EXPECT_FALSE(refmpn_overlap_fullonly_p(p + 1, p, 4));
  EXPECT_TRUE(refmpn_overlap_fullonly_p(p, p, 4));
  // One limb each: {p, 1} and {p + 1, 1} do not meet.
  EXPECT_TRUE(refmpn_overlap_low_to_high_p(p + 1, p, 1));
  EXPECT_TRUE(refmpn_overlap_high_to_low_p(p, p + 1, 1));
  EXPECT_TRUE(refmpn_overlap_fullonly_p(p + 1, p, 1));
  EXPECT_TRUE(refmpn_overlap_fullonly_two_p(p + 4, p, p + 4, 4));
  EXPECT_FALSE(refmpn_overlap_fullonly_two_p(p + 4, p + 4, p + 2, 4));
}

// Limb counts of 2^28 and more have byte counts beyond 32 bits; they must
// still be compared exactly.
TEST(RefmpnOverlap, HugeCountsDoNotWrap) {
  const uintptr_t base = uintptr_t{1} << 40;
  const mp_size_t huge = (1 << 29) + 1;  // 2^32 + 8 bytes
  EXPECT_TRUE(refmpn_overlap_p(at(base), huge, at(base + (uintptr_t{1} << 32)), 1));
  EXPECT_FALSE(refmpn_overlap_p(at(base), huge, at(base + (uintptr_t{1} << 32) + 8), 1));
  EXPECT_TRUE(refmpn_overlap_p(at(base), 0x7fffffff, at(base + 8 * uintptr_t{0x7ffffffe}), 1));
}

TEST(RefmpnAlloc, VectorsAndCopies) {
  mp_ptr one = refmpn_malloc_limbs(0);  // room for one limb
  one[0] = 7;
  refmpn_free_limbs(one);

  const mp_limb_t source[3] = {1, 2, 3};
  mp_ptr copy = refmpn_memdup_limbs(source, 3);
  EXPECT_TRUE(std::equal(source, source + 3, copy));
  refmpn_free_limbs(copy);

  // An aligned vector cannot be released through the pointer it hands out.
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler leaks_expected;
#endif
  for (size_t alignment : {8u, 64u, 4096u}) {
    mp_ptr aligned = refmpn_malloc_limbs_aligned(10, alignment);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % alignment, 0u);
    aligned[9] = 1;  // the last of the n limbs is usable
  }
}

class RefmpnAllocDeath : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RefmpnAllocDeath, NegativeAndOversizedCounts) {
  const mp_limb_t limb = 0;
  EXPECT_DEATH(refmpn_malloc_limbs(-1), assertion_failure("size >= 0"));
  EXPECT_DEATH(byte_overlap_p(&limb, -1, &limb, 1), assertion_failure("xsize >= 0"));
  EXPECT_DEATH(byte_overlap_p(&limb, 1, &limb, -1), assertion_failure("ysize >= 0"));
  EXPECT_DEATH(refmpn_overlap_p(&limb, -1, &limb, 1), assertion_failure("xsize >= 0"));
  EXPECT_DEATH(refmpn_overlap_p(&limb, 1, &limb, -1), assertion_failure("ysize >= 0"));
  EXPECT_DEATH(refmpn_overlap_fullonly_p(&limb + 1, &limb, -1), assertion_failure("xsize >= 0"));
  // The spare limbs of an aligned vector must not carry the count past the
  // largest mp_size_t; a wrapped count would allocate too little.
  const char *aligned_text = "n >= 0 && alignment - 1 <= (size_t) (INT32_MAX - n)";
  EXPECT_DEATH(refmpn_malloc_limbs_aligned(0x7fffffff, 64), assertion_failure(aligned_text));
  EXPECT_DEATH(refmpn_malloc_limbs_aligned(-1, 8), assertion_failure(aligned_text));
}

}  // namespace
