// The reference shifts and complement against bit-by-bit shifts, for every
// shift count, in place and with overlapping operands.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

TEST(RefmpnShift, LimbMakersAgainstWideShifts) {
  std::mt19937_64 gen(21);
  for (uint32_t shift = 0; shift < 64; shift++) {
    for (int round = 0; round < 8; round++) {
      const mp_limb_t hi = gen(), lo = round == 0 ? ONES : gen();
      // Each maker cuts one limb out of the pair hi:lo: the right form the low limb after shifting
      // down, the left form the high limb after shifting up. The 128-bit shift is defined for
      // every count here, while a single-limb formula would shift the other limb by 64 at a count
      // of 0.
      const u128 both = (u128{hi} << 64) | lo;
      EXPECT_EQ(rshift_make(hi, lo, shift), static_cast<mp_limb_t>(both >> shift)) << shift;
      EXPECT_EQ(lshift_make(hi, lo, shift), static_cast<mp_limb_t>((both << shift) >> 64)) << shift;
    }
  }
  EXPECT_EQ(rshift_make(7, 9, 0), 9u);
  EXPECT_EQ(lshift_make(7, 9, 0), 7u);
}

// Where the destination lies relative to the source.
enum class Placement { apart, in_place, one_below, one_above };

// One signature for all routines lets one loop run them. left picks the oracle's direction and the
// overlapping placement; complement inverts the limbs stored but not the bits returned.
struct ShiftCase {
  const char *name;
  mp_limb_t (*run)(mp_ptr, mp_srcptr, mp_size_t, uint32_t);
  bool left, complement;
};

// The shifted value and the bits shifted out, from the bit-by-bit oracle.
// A right shift by s is read off the left shift by 64 - s: its limb 0 holds
// the bits shifted out, its limbs 1 to n the result.
Limbs expected_shift(const ShiftCase &c, const Limbs &source, uint32_t shift) {
  const size_t n = source.size();
  Limbs result(n + 1);
  if (c.left) {
    result = oracle::shift_left(source, shift);  // result[n] is shifted out
    // Only the n result limbs are inverted: for {HIGH_BIT} shifted left by 1, limb 0 becomes ONES,
    // while result[1] stays 1, the bit shifted out.
    if (c.complement)
      for (size_t i = 0; i < n; i++) result[i] = ~result[i];
  } else {
    // For {1} shifted right by 1, the left shift by 63 gives {HIGH_BIT, 0}: the result is 0, and
    // the lost bit sits at the top of its limb, where the routines return it. shift must be 1 to
    // 63, which keeps 64 - shift in that range too.
    const Limbs moved = oracle::shift_left(source, 64 - shift);
    for (size_t i = 0; i < n; i++) result[i] = moved[i + 1];
    result[n] = moved[0];
  }
  return result;
}

// Every routine in every placement that its walk accepts: apart, in place,
// and one limb below the source (right shifts) or above it (left shifts).
TEST(RefmpnShift, EveryCountSizeAndPlacementAgainstBitByBit) {
  const ShiftCase cases[] = {
      {"rshift", refmpn_rshift, false, false},
      {"lshift", refmpn_lshift, true, false},
      {"lshiftc", refmpn_lshiftc, true, true},
      {"rshift_or_copy", refmpn_rshift_or_copy, false, false},
      {"lshift_or_copy", refmpn_lshift_or_copy, true, false},
      {"rshift_or_copy_any", refmpn_rshift_or_copy_any, false, false},
      {"lshift_or_copy_any", refmpn_lshift_or_copy_any, true, false},
  };
  std::mt19937_64 gen(22);
  for (const ShiftCase &c : cases) {
    // A right shift walks from the low limb up, so a destination one limb lower overwrites a
    // source limb only after its use; a left shift walks down and needs the destination above. The
    // opposite placements break a precondition.
    const Placement overlapping = c.left ? Placement::one_above : Placement::one_below;
    for (Placement placement : {Placement::apart, Placement::in_place, overlapping}) {
      for (mp_size_t n = 1; n <= 5; n++) {
        for (uint32_t shift = 1; shift < 64; shift++) {
          const Limbs source = oracle::random_limbs(gen, n);
          const Limbs expected = expected_shift(c, source, shift);
          // One area holds a guard, the operands and a guard; the source starts
          // at limb 2 and the destination where the placement puts it.
          Limbs area(n + 4, GUARD);
          std::copy(source.begin(), source.end(), area.begin() + 2);
          // The source fills limbs 2 to n + 1. A destination at 1 leaves limb 0 as guard, and one
          // at 3 ends at limb n + 2, before the last guard. The 0 for apart goes unused, since rp
          // then points into the other vector.
          const size_t at = placement == Placement::one_below   ? 1
                            : placement == Placement::one_above ? 3
                            : placement == Placement::in_place  ? 2
                                                                : 0;
          Limbs apart(n + 1, GUARD);
          const mp_ptr rp = placement == Placement::apart ? apart.data() : area.data() + at;
          // Only the n destination limbs may change.
          Limbs want_area = area, want_apart = apart;
          // want_rp must follow the same choice as rp, into the copies taken before the call. With
          // overlapping operands the expected area then holds the result over most of the source,
          // and the one source limb outside it unchanged.
          const mp_ptr want_rp = placement == Placement::apart ? want_apart.data() : want_area.data() + at;
          std::copy(expected.begin(), expected.begin() + n, want_rp);

          const mp_limb_t out = c.run(rp, area.data() + 2, n, shift);
          SCOPED_TRACE(testing::Message()
                       << c.name << " placement " << static_cast<int>(placement) << " n " << n << " shift " << shift);
          EXPECT_EQ(out, expected[n]);
          EXPECT_EQ(area, want_area);
          EXPECT_EQ(apart, want_apart);
        }
      }
    }
  }
}

TEST(RefmpnShift, HandCheckedVectors) {
  Limbs r(2);
  const Limbs one{1}, high{0, 1}, top{HIGH_BIT}, ones{ONES, ONES};
  EXPECT_EQ(refmpn_rshift(r.data(), one.data(), 1, 1), HIGH_BIT);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(refmpn_rshift(r.data(), high.data(), 2, 1), 0u);
  EXPECT_EQ(r, (Limbs{HIGH_BIT, 0}));
  EXPECT_EQ(refmpn_lshift(r.data(), top.data(), 1, 1), 1u);
  EXPECT_EQ(r[0], 0u);
  // Shifted by 63, each limb keeps its lowest bit, now at the top, and passes its upper 63 bits
  // on. Limb 0 is left with HIGH_BIT, limb 1 is filled from both, and 2^63 - 1 is returned.
  EXPECT_EQ(refmpn_lshift(r.data(), ones.data(), 2, 63), HIGH_BIT - 1);
  EXPECT_EQ(r, (Limbs{HIGH_BIT, ONES}));
  EXPECT_EQ(refmpn_lshiftc(r.data(), one.data(), 1, 1), 0u);
  EXPECT_EQ(r[0], ONES - 2);
  EXPECT_EQ(refmpn_lshiftc(r.data(), top.data(), 1, 1), 1u);
  EXPECT_EQ(r[0], ONES);
}

TEST(RefmpnShift, ComplementInvertsEveryBit) {
  Limbs v{0, ONES, 0x0123456789abcdef};
  refmpn_com(v.data(), v.data(), 3);
  EXPECT_EQ(v, (Limbs{ONES, 0, 0xfedcba9876543210}));
  refmpn_com(v.data(), v.data(), 3);
  EXPECT_EQ(v, (Limbs{0, ONES, 0x0123456789abcdef}));
  Limbs up{1, 2, 3};
  // With the destination one limb above, the walk must start at the top. From the low end, ~1
  // would replace the 2 and then be inverted again, leaving 1 in limb 2.
  refmpn_com(up.data() + 1, up.data(), 2);
  EXPECT_EQ(up, (Limbs{1, ~mp_limb_t{1}, ~mp_limb_t{2}}));
  refmpn_com(v.data(), nullptr, 0);
  EXPECT_EQ(v, (Limbs{0, ONES, 0x0123456789abcdef}));
}

TEST(RefmpnShift, CopyFormsAcceptAShiftOfZero) {
  const Limbs source{4, 5, 6};
  for (auto shift_or_copy :
       {refmpn_rshift_or_copy, refmpn_lshift_or_copy, refmpn_rshift_or_copy_any, refmpn_lshift_or_copy_any}) {
    Limbs r(3);
    EXPECT_EQ(shift_or_copy(r.data(), source.data(), 3, 0), 0u);
    EXPECT_EQ(r, source);
    EXPECT_EQ(shift_or_copy(r.data(), source.data(), 0, 0), 0u);
  }
  // The copy runs in the direction of the shift that it stands for.
  Limbs down{1, 2, 3, 4};
  // Low limb first, each limb is read before it is overwritten; from the high end the 4 would
  // spread over all the limbs.
  refmpn_rshift_or_copy(down.data(), down.data() + 1, 3, 0);
  EXPECT_EQ(down, (Limbs{2, 3, 4, 4}));
  Limbs up{1, 2, 3, 4};
  refmpn_lshift_or_copy(up.data() + 1, up.data(), 3, 0);
  EXPECT_EQ(up, (Limbs{1, 1, 2, 3}));
  // Size 0 reads, writes and checks nothing, whatever the shift.
  for (uint32_t shift : {0u, 1u, 64u, 1000u}) {
    // Of the copying forms, those ending in _any take size 0 with a nonzero shift, even one of 64
    // or more. The other two fail their size check there.
    EXPECT_EQ(refmpn_rshift_or_copy_any(nullptr, nullptr, 0, shift), 0u);
    EXPECT_EQ(refmpn_lshift_or_copy_any(nullptr, nullptr, 0, shift), 0u);
  }
}

mp_limb_t buffer[8];

// The overlap cases use size 2, since neighbouring one-limb operands share nothing. The size and
// shift cases run in place, which the overlap rule allows, so that the later check is the one
// reported.
TEST(RefmpnShiftDeath, PreconditionsReportTheirText) {
  oracle::expect_deaths({
      {"rshift_make 64", [] { rshift_make(1, 1, 64); }, "shift < (64 - 0)"},
      {"lshift_make 64", [] { lshift_make(1, 1, 64); }, "shift < (64 - 0)"},
      {"rshift destination above", [] { refmpn_rshift(buffer + 1, buffer, 2, 1); },
       "refmpn_overlap_low_to_high_p (rp, sp, size)"},
      {"rshift empty", [] { refmpn_rshift(buffer, buffer, 0, 1); }, "size >= 1"},
      {"rshift by 0", [] { refmpn_rshift(buffer, buffer, 1, 0); }, "shift >= 1 && shift < (64 - 0)"},
      {"rshift by 64", [] { refmpn_rshift(buffer, buffer, 1, 64); }, "shift >= 1 && shift < (64 - 0)"},
      {"lshift destination below", [] { refmpn_lshift(buffer, buffer + 1, 2, 1); },
       "refmpn_overlap_high_to_low_p (rp, sp, size)"},
      {"lshift empty", [] { refmpn_lshift(buffer, buffer, 0, 1); }, "size >= 1"},
      {"lshift by 0", [] { refmpn_lshift(buffer, buffer, 1, 0); }, "shift >= 1 && shift < (64 - 0)"},
      {"lshift by 64", [] { refmpn_lshift(buffer, buffer, 1, 64); }, "shift >= 1 && shift < (64 - 0)"},
      {"com destination below", [] { refmpn_com(buffer, buffer + 1, 2); },
       "refmpn_overlap_high_to_low_p (rp, sp, size)"},
      {"lshiftc destination below", [] { refmpn_lshiftc(buffer, buffer + 1, 2, 1); },
       "refmpn_overlap_high_to_low_p (rp, sp, size)"},
      {"lshiftc by 0", [] { refmpn_lshiftc(buffer, buffer, 1, 0); }, "shift >= 1 && shift < (64 - 0)"},
      {"lshiftc by 64", [] { refmpn_lshiftc(buffer, buffer, 1, 64); }, "shift >= 1 && shift < (64 - 0)"},
      {"rshift_or_copy copying upward over", [] { refmpn_rshift_or_copy(buffer + 1, buffer, 2, 0); },
       "refmpn_overlap_low_to_high_p (rp, sp, size)"},
      {"lshift_or_copy copying downward over", [] { refmpn_lshift_or_copy(buffer, buffer + 1, 2, 0); },
       "refmpn_overlap_high_to_low_p (rp, sp, size)"},
      {"rshift_or_copy copying negative", [] { refmpn_rshift_or_copy(buffer, buffer, -1, 0); }, "size >= 0"},
      {"lshift_or_copy copying negative", [] { refmpn_lshift_or_copy(buffer, buffer, -1, 0); }, "size >= 0"},
      {"rshift_or_copy empty shift", [] { refmpn_rshift_or_copy(buffer, buffer, 0, 3); }, "size >= 1"},
      {"lshift_or_copy_any by 64", [] { refmpn_lshift_or_copy_any(buffer, buffer, 1, 64); },
       "shift >= 1 && shift < (64 - 0)"},
  });
}

}  // namespace
