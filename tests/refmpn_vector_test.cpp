// The elementary reference vector operations: filling, inspection, single
// bits, copies in both directions and the comparisons.
#include <gtest/gtest.h>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

TEST(RefmpnVector, FillZeroAndZeroExtendTouchOnlyTheirRange) {
  Limbs v(6, GUARD);
  refmpn_fill(v.data() + 1, 3, 7);
  EXPECT_EQ(v, (Limbs{GUARD, 7, 7, 7, GUARD, GUARD}));
  refmpn_zero(v.data() + 2, 3);
  EXPECT_EQ(v, (Limbs{GUARD, 7, 0, 0, 0, GUARD}));
  refmpn_fill(v.data(), 0, 1);
  refmpn_zero(v.data(), 0);
  EXPECT_EQ(v, (Limbs{GUARD, 7, 0, 0, 0, GUARD}));

  Limbs w(5, GUARD);
  // Growing from 2 to 4 limbs clears limbs 2 and 3 and leaves the old ones alone. Equal sizes, as
  // in the next call, clear nothing.
  refmpn_zero_extend(w.data(), 2, 4);
  EXPECT_EQ(w, (Limbs{GUARD, GUARD, 0, 0, GUARD}));
  refmpn_zero_extend(w.data(), 1, 1);
  EXPECT_EQ(w, (Limbs{GUARD, GUARD, 0, 0, GUARD}));
}

TEST(RefmpnVector, ZeroTestAndNormalize) {
  const Limbs zeros(5, 0);
  const Limbs top_only{0, 0, 9};
  EXPECT_EQ(refmpn_zero_p(zeros.data(), 5), 1);
  EXPECT_EQ(refmpn_zero_p(zeros.data(), 0), 1);
  // A negative size counts as empty here, and an empty vector as zero; refmpn_normalize has a
  // precondition against it.
  EXPECT_EQ(refmpn_zero_p(zeros.data(), -1), 1);
  EXPECT_EQ(refmpn_zero_p(top_only.data(), 3), 0);
  EXPECT_EQ(refmpn_zero_p(top_only.data(), 2), 1);

  const Limbs mixed{3, 0, 5, 0, 0};
  EXPECT_EQ(refmpn_normalize(zeros.data(), 5), 0);
  EXPECT_EQ(refmpn_normalize(zeros.data(), 0), 0);
  EXPECT_EQ(refmpn_normalize(top_only.data(), 3), 3);
  // The result is the size without the high zero limbs: {3, 0, 5, 0, 0} gives 3, inner zero
  // included. Given only two limbs it sees {3, 0} and returns 1.
  EXPECT_EQ(refmpn_normalize(mixed.data(), 5), 3);
  EXPECT_EQ(refmpn_normalize(mixed.data(), 2), 1);
}

TEST(RefmpnVector, MostSignificantBitAgainstEveryPosition) {
  // The mask covers the highest set bit and all below it, so 5, binary 101, gives 4 and 7. Zero
  // has no set bit and gives 0 for both.
  const struct {
    mp_limb_t x, msbone, mask;
  } cases[] = {
      {0, 0, 0}, {1, 1, 1}, {5, 4, 7}, {6, 4, 7}, {HIGH_BIT, HIGH_BIT, ONES}, {ONES, HIGH_BIT, ONES},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(refmpn_msbone(c.x), c.msbone) << c.x;
    EXPECT_EQ(refmpn_msbone_mask(c.x), c.mask) << c.x;
  }
  // Every bit position, with all bits below it set as well.
  for (int b = 0; b < 64; b++) {
    const mp_limb_t top = mp_limb_t{1} << b;
    // Built from top - 1, since (1 << (b + 1)) - 1 would shift by the full limb width at b = 63.
    const mp_limb_t below = top | (top - 1);
    EXPECT_EQ(refmpn_msbone(top), top);
    EXPECT_EQ(refmpn_msbone(below), top);
    EXPECT_EQ(refmpn_msbone_mask(top), below);
  }
}

TEST(RefmpnVector, SingleBitsAddressTheirLimb) {
  Limbs v{0, 0, 0};
  // Bit 64 is bit 0 of limb 1, and 191 is 2 * 64 + 63, the top bit of limb 2. No size is passed,
  // so the caller must make sure that the limb exists.
  refmpn_setbit(v.data(), 64);
  EXPECT_EQ(v, (Limbs{0, 1, 0}));
  EXPECT_EQ(refmpn_tstbit(v.data(), 64), 1);
  EXPECT_EQ(refmpn_tstbit(v.data(), 63), 0);
  EXPECT_EQ(refmpn_tstbit(v.data(), 65), 0);
  refmpn_setbit(v.data(), 63);
  refmpn_setbit(v.data(), 191);
  EXPECT_EQ(v, (Limbs{HIGH_BIT, 1, HIGH_BIT}));
  refmpn_clrbit(v.data(), 64);
  EXPECT_EQ(v, (Limbs{HIGH_BIT, 0, HIGH_BIT}));
  // Clearing a clear bit and setting a set one change nothing.
  refmpn_clrbit(v.data(), 64);
  refmpn_setbit(v.data(), 63);
  EXPECT_EQ(v, (Limbs{HIGH_BIT, 0, HIGH_BIT}));
}

TEST(RefmpnVector, ScansFindTheFirstMatchingBitAtOrAboveTheStart) {
  const Limbs ones_then_zero{ONES, 0};
  // The scans get no size either, so each start used here has a matching bit at or above it within
  // the vector. From bit 3 the ones run to the end of limb 0, and the first zero is bit 64.
  EXPECT_EQ(refmpn_scan0(ones_then_zero.data(), 3), 64u);
  EXPECT_EQ(refmpn_scan0(ones_then_zero.data(), 70), 70u);
  EXPECT_EQ(refmpn_scan1(ones_then_zero.data(), 5), 5u);

  const Limbs sparse{0x10, 0, 0x8000};
  EXPECT_EQ(refmpn_scan1(sparse.data(), 0), 4u);
  // A match at the start itself counts. From 5 the scan passes the rest of limb 0 and the empty
  // limb 1, and finds 0x8000, bit 15 of limb 2.
  EXPECT_EQ(refmpn_scan1(sparse.data(), 4), 4u);
  EXPECT_EQ(refmpn_scan1(sparse.data(), 5), 128u + 15);
  EXPECT_EQ(refmpn_scan0(sparse.data(), 4), 5u);
}

TEST(RefmpnVector, CopiesMoveOverlappingVectorsInTheirDirection) {
  const Limbs start{1, 2, 3, 4};
  Limbs down = start;
  // The upward walk reads each limb before overwriting it; a downward one would leave {4, 4, 4,
  // 4}. refmpn_copyd below is the mirror image.
  refmpn_copyi(down.data(), down.data() + 1, 3);
  EXPECT_EQ(down, (Limbs{2, 3, 4, 4}));

  Limbs up = start;
  refmpn_copyd(up.data() + 1, up.data(), 3);
  EXPECT_EQ(up, (Limbs{1, 1, 2, 3}));

  // refmpn_copy accepts operands fully in place or fully apart and refuses the one-limb offsets
  // above, so this loop uses just those two placements.
  for (auto copy : {refmpn_copyi, refmpn_copyd, refmpn_copy}) {
    Limbs to(4, GUARD);
    copy(to.data(), start.data(), 3);
    EXPECT_EQ(to, (Limbs{1, 2, 3, GUARD}));
    copy(to.data(), to.data(), 4);  // in place
    copy(to.data(), start.data(), 0);
    EXPECT_EQ(to, (Limbs{1, 2, 3, GUARD}));
  }
}

TEST(RefmpnVector, CopyExtendAlignsAtTheHighEnd) {
  const Limbs x{1, 2, 3};
  // The high ends are aligned. With room to spare the low limbs are zeroed, so {1, 2} in 4 limbs
  // gives {0, 0, 1, 2}; with too little, the low source limbs are dropped, so {1, 2, 3} in 2 gives
  // {2, 3}.
  const struct {
    mp_size_t wsize, xsize;
    Limbs expected;
  } cases[] = {
      {4, 2, {0, 0, 1, 2}}, {2, 3, {2, 3}}, {3, 3, {1, 2, 3}}, {2, 0, {0, 0}}, {0, 3, {}},
  };
  for (const auto &c : cases) {
    Limbs w(c.wsize + 1, GUARD);
    refmpn_copy_extend(w.data(), c.wsize, x.data(), c.xsize);
    EXPECT_EQ(w, oracle::with_guard(c.expected)) << c.wsize << " " << c.xsize;
  }
}

// One table for all comparisons: refmpn_cmp and refmpn_cmp_allowzero see the
// cases of equal sizes, refmpn_cmp_twosizes every case in both orders.
TEST(RefmpnVector, ComparisonsDecideOnTheHighestDifferingLimb) {
  // {5, 1} is below {0, 2}, since lower limbs count only when the higher ones tie. With unequal
  // sizes, extra high limbs matter only when nonzero: {5, 0} equals {5}, and {4, 0, 0} is below
  // {5}.
  const struct {
    Limbs x, y;
    int expected;
  } cases[] = {
      {{5, 1}, {0, 2}, -1},
      {{0, 2}, {5, 1}, 1},
      {{7, 3}, {7, 3}, 0},
      {{ONES}, {ONES - 1}, 1},
      {{0, HIGH_BIT}, {ONES, HIGH_BIT - 1}, 1},
      {{1, 0, 0}, {0, 0, 0}, 1},
      {{5, 0}, {5}, 0},
      {{5, 1}, {7}, 1},
      {{7}, {5, 1}, -1},
      {{4, 0, 0}, {5}, -1},
      {{3}, {}, 1},
      {{0, 0, 1}, {ONES, ONES}, 1},
  };
  for (const auto &c : cases) {
    const auto xsize = static_cast<mp_size_t>(c.x.size()), ysize = static_cast<mp_size_t>(c.y.size());
    SCOPED_TRACE(testing::PrintToString(c.x) + " vs " + testing::PrintToString(c.y));
    EXPECT_EQ(refmpn_cmp_twosizes(c.x.data(), xsize, c.y.data(), ysize), c.expected);
    // The results are exactly -1, 0 or 1, not just of the right sign, so swapping the operands
    // must negate the value.
    EXPECT_EQ(refmpn_cmp_twosizes(c.y.data(), ysize, c.x.data(), xsize), -c.expected);
    if (xsize == ysize) {
      EXPECT_EQ(refmpn_cmp(c.x.data(), c.y.data(), xsize), c.expected);
      EXPECT_EQ(refmpn_cmp_allowzero(c.x.data(), c.y.data(), xsize), c.expected);
      EXPECT_EQ(refmpn_equal_anynail(c.x.data(), c.y.data(), xsize), c.expected == 0);
    }
  }
  // Two empty operands are equal, and their null pointers pass; refmpn_cmp requires at least one
  // limb.
  EXPECT_EQ(refmpn_cmp_allowzero(nullptr, nullptr, 0), 0);
  EXPECT_EQ(refmpn_equal_anynail(nullptr, nullptr, 0), 1);
}

mp_limb_t buffer[8];

// The rows show which check comes first and how far the sizes may go. refmpn_copy_extend with both
// sizes -1 reports wsize; refmpn_cmp_twosizes takes one empty operand but not two;
// refmpn_cmp_allowzero lets 0 through, yet reports the condition size >= 1 for -1.
TEST(RefmpnVectorDeath, PreconditionsReportTheirText) {
  oracle::expect_deaths({
      {"fill negative", [] { refmpn_fill(buffer, -1, 0); }, "size >= 0"},
      {"zero negative", [] { refmpn_zero(buffer, -1); }, "size >= 0"},
      {"zero_extend shrinking", [] { refmpn_zero_extend(buffer, 3, 2); }, "newsize >= oldsize"},
      {"normalize negative", [] { refmpn_normalize(buffer, -1); }, "size >= 0"},
      {"copyi destination above", [] { refmpn_copyi(buffer + 1, buffer, 3); },
       "refmpn_overlap_low_to_high_p (rp, sp, size)"},
      // In place the overlap rule holds without looking at the size.
      {"copyi negative", [] { refmpn_copyi(buffer, buffer, -1); }, "size >= 0"},
      {"copyd destination below", [] { refmpn_copyd(buffer, buffer + 1, 3); },
       "refmpn_overlap_high_to_low_p (rp, sp, size)"},
      {"copyd negative", [] { refmpn_copyd(buffer, buffer, -1); }, "size >= 0"},
      {"copy destination below", [] { refmpn_copy(buffer, buffer + 1, 3); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"copy destination above", [] { refmpn_copy(buffer + 1, buffer, 3); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"copy negative", [] { refmpn_copy(buffer, buffer, -1); }, "size >= 0"},
      {"copy_extend negative wsize", [] { refmpn_copy_extend(buffer, -1, buffer + 4, -1); }, "wsize >= 0"},
      {"copy_extend negative xsize", [] { refmpn_copy_extend(buffer, 2, buffer + 4, -1); }, "xsize >= 0"},
      {"cmp empty", [] { refmpn_cmp(buffer, buffer + 4, 0); }, "size >= 1"},
      {"cmp_allowzero negative", [] { refmpn_cmp_allowzero(buffer, buffer + 4, -1); }, "size >= 1"},
      {"cmp_twosizes both empty", [] { refmpn_cmp_twosizes(buffer, 0, buffer + 4, 0); }, "size >= 1"},
      {"equal_anynail negative", [] { refmpn_equal_anynail(buffer, buffer + 4, -1); }, "size >= 0"},
  });
}

}  // namespace
