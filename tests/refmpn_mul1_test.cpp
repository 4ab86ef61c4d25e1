// The reference limb products and multiply-accumulate routines against
// schoolbook products on 128-bit arithmetic.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

using oracle::with_guard;

TEST(RefmpnMul1, LimbProductAgainstWideArithmetic) {
  // The edges sit around the 32-bit and 64-bit boundaries, where a product built from half limbs
  // has to carry between its parts.
  const mp_limb_t edges[] = {0, 1, 2, 0xffffffff, 0x100000000, 0x1ffffffff, HIGH_BIT - 1, HIGH_BIT, ONES - 1, ONES};
  std::mt19937_64 gen(11);
  Limbs values(std::begin(edges), std::end(edges));
  for (int i = 0; i < 20; i++) values.push_back(gen());
  for (mp_limb_t x : values) {
    for (mp_limb_t y : values) {
      // One factor is widened before multiplying; a product of two plain limbs would lose its high
      // half.
      const u128 product = u128{x} * y;
      mp_limb_t lo = GUARD;
      EXPECT_EQ(refmpn_umul_ppmm(&lo, x, y), static_cast<mp_limb_t>(product >> 64)) << x << " " << y;
      EXPECT_EQ(lo, static_cast<mp_limb_t>(product)) << x << " " << y;
      // The low limb is reset so that a second routine that stores nothing cannot pass on the
      // first one's result.
      lo = GUARD;
      EXPECT_EQ(refmpn_umul_ppmm_r(x, y, &lo), static_cast<mp_limb_t>(product >> 64));
      EXPECT_EQ(lo, static_cast<mp_limb_t>(product));
    }
  }
  mp_limb_t lo;
  // With B = 2^64, (B - 1)^2 = (B - 2)·B + 1, so the high limb is ONES - 1 and the low limb 1.
  EXPECT_EQ(refmpn_umul_ppmm(&lo, ONES, ONES), ONES - 1);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(refmpn_umul_ppmm(&lo, 0x100000000, 0x100000000), 1u);
  EXPECT_EQ(lo, 0u);
}

// Every single-limb form, in place or not, against the oracle: the expected
// full value is (n + 1) limbs, the last one returned.
struct Mul1Variant {
  const char *name;
  bool in_place;  // rp = sp; the accumulating forms then use the source as addend
  // subtract has a meaning only when accumulate is set, since the plain products are chosen before
  // it is looked at.
  bool accumulate, subtract, with_carry;
};

// Forms without a carry argument drop c, so the caller must pass 0 for the expected value to
// match.
mp_limb_t run_variant(const Mul1Variant &v, mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t m, mp_limb_t c) {
  if (!v.accumulate) return v.with_carry ? refmpn_mul_1c(rp, sp, n, m, c) : refmpn_mul_1(rp, sp, n, m);
  if (v.subtract) return v.with_carry ? refmpn_submul_1c(rp, sp, n, m, c) : refmpn_submul_1(rp, sp, n, m);
  return v.with_carry ? refmpn_addmul_1c(rp, sp, n, m, c) : refmpn_addmul_1(rp, sp, n, m);
}

TEST(RefmpnMul1, SingleLimbFormsAgainstSchoolbook) {
  const Mul1Variant variants[] = {
      {"mul_1", false, false, false, false},          {"mul_1c", false, false, false, true},
      {"mul_1 in place", true, false, false, false},  {"addmul_1", false, true, false, false},
      {"addmul_1c", false, true, false, true},        {"addmul_1c in place", true, true, false, true},
      {"submul_1", false, true, true, false},         {"submul_1c", false, true, true, true},
      {"submul_1c in place", true, true, true, true},
  };
  std::mt19937_64 gen(12);
  for (const Mul1Variant &v : variants) {
    for (mp_size_t n = 1; n <= 10; n++) {
      for (int round = 0; round < 12; round++) {
        const Limbs s = oracle::random_limbs(gen, n), old = oracle::random_limbs(gen, n);
        // Round 0 forces the largest multiplier and round 1 the largest carry in; the other rounds
        // are random.
        const mp_limb_t m = round == 0 ? ONES : gen(), c = v.with_carry ? (round == 1 ? ONES : gen()) : 0;
        // In place, the destination's old limbs are the source itself, so the accumulating forms
        // compute s ± s·m.
        const Limbs addend = v.in_place ? s : old;
        // The largest value is (B^n - 1)(B - 1) + (B - 1) = B^n·(B - 1), which fits in n + 1
        // limbs, so adding the carry cannot reach the top limb.
        const Limbs product = oracle::add(oracle::mul(s, {m}), {c});  // n + 2 limbs, the top one 0
        Limbs expected;
        if (!v.accumulate)
          expected = product;
        else if (v.subtract) {
          // old - product, the borrow limb being the negated high part.
          const Limbs difference = oracle::sub(addend, product);
          expected = oracle::low(difference, n);
          // For n = 1, 0 - 1·1 wraps to all ones in every limb. The low limb is stored as ONES,
          // and negating the next one gives 1, the borrow returned.
          expected.push_back(-difference[n]);
        } else {
          // Even the largest addend keeps the sum at or below B^(n+1) - 1, so limb n holds the
          // entire carry out.
          expected = oracle::add(addend, product);
        }
        // The destination starts with the addend for the plain products too, where its old
        // contents must have no effect. The guard limb above it catches a write past n.
        Limbs r = with_guard(addend);
        const mp_limb_t result = run_variant(v, r.data(), v.in_place ? r.data() : s.data(), n, m, c);
        SCOPED_TRACE(testing::Message() << v.name << " n " << n << " round " << round);
        EXPECT_EQ(result, expected[n]);
        EXPECT_EQ(r, with_guard(oracle::low(expected, n)));
      }
    }
  }
}

TEST(RefmpnMul1, HandCheckedExtremes) {
  const Limbs ones{ONES}, one{1};
  Limbs r{GUARD};
  // (B - 1)^2 + (B - 1) = (B - 1)·B, which leaves a zero low limb and returns ONES.
  EXPECT_EQ(refmpn_mul_1c(r.data(), ones.data(), 1, ONES, ONES), ONES);
  EXPECT_EQ(r[0], 0u);
  r = {ONES};
  // Adding a destination of ONES to the previous value gives B^2 - 1, the most that two limbs can
  // hold, so the carry limb can never overflow.
  EXPECT_EQ(refmpn_addmul_1c(r.data(), ones.data(), 1, ONES, ONES), ONES);
  EXPECT_EQ(r[0], ONES);
  r = {0};
  EXPECT_EQ(refmpn_submul_1(r.data(), one.data(), 1, 1), 1u);
  EXPECT_EQ(r[0], ONES);

  const Limbs s{5, 6, 7};
  Limbs out(3, GUARD);
  EXPECT_EQ(refmpn_mul_1(out.data(), s.data(), 3, 0), 0u);
  EXPECT_EQ(out, (Limbs{0, 0, 0}));
  // With a zero multiplier the carry in lands in the lowest limb and goes no further.
  EXPECT_EQ(refmpn_mul_1c(out.data(), s.data(), 3, 0, 9), 0u);
  EXPECT_EQ(out, (Limbs{9, 0, 0}));
}

TEST(RefmpnMul1, MulOneAcceptsADestinationBelowItsSource) {
  // The source is limbs 1 to 3 and the destination limbs 0 to 2. Working from the low end, each
  // write falls on a limb that has already been read. Doubling ONES stores ONES - 1 and carries 1
  // out, and the last limb keeps its value.
  Limbs v{GUARD, 1, 2, ONES};
  EXPECT_EQ(refmpn_mul_1(v.data(), v.data() + 1, 3, 2), 1u);
  EXPECT_EQ(v, (Limbs{2, 4, ONES - 1, ONES}));
}

// The N forms: mul_N and addmul_N for every member, against the schoolbook
// product, out of place and with the destination on the source.
TEST(RefmpnMulN, EveryMemberAgainstSchoolbook) {
  using MulN = mp_limb_t (*)(mp_ptr, mp_srcptr, mp_size_t, mp_srcptr);
  const struct {
    const char *name;
    MulN run;
    // The multiplier's length is fixed by the routine and not passed, so the table has to supply
    // it for building operands.
    mp_size_t msize;
    bool accumulate;
  } members[] = {
      {"mul_2", refmpn_mul_2, 2, false},      {"mul_3", refmpn_mul_3, 3, false},
      {"mul_4", refmpn_mul_4, 4, false},      {"mul_5", refmpn_mul_5, 5, false},
      {"mul_6", refmpn_mul_6, 6, false},      {"addmul_2", refmpn_addmul_2, 2, true},
      {"addmul_3", refmpn_addmul_3, 3, true}, {"addmul_4", refmpn_addmul_4, 4, true},
      {"addmul_5", refmpn_addmul_5, 5, true}, {"addmul_6", refmpn_addmul_6, 6, true},
      {"addmul_7", refmpn_addmul_7, 7, true}, {"addmul_8", refmpn_addmul_8, 8, true},
  };
  std::mt19937_64 gen(13);
  for (const auto &member : members) {
    // Lengths start at msize because the routines require size >= msize.
    for (mp_size_t n = member.msize; n <= member.msize + 4; n++) {
      for (bool on_source : {false, true}) {
        const Limbs src = oracle::random_limbs(gen, n), mult = oracle::random_limbs(gen, member.msize);
        const Limbs old = on_source ? src : oracle::random_limbs(gen, n);
        // The full result has n + msize limbs; all but the top one are stored, and that one is
        // returned.
        const mp_size_t written = n + member.msize - 1;
        Limbs expected = oracle::mul(src, mult);  // n + msize limbs
        // The sum is at most (B^n - 1)·B^msize, so cutting it to n + msize limbs loses nothing.
        if (member.accumulate) expected = oracle::low(oracle::add(expected, old), n + member.msize);
        // Old limbs above the addend must not matter.
        Limbs dst = oracle::concat(old, Limbs(member.msize - 1, GUARD));
        // For n = 3 and msize = 2 the destination is three old limbs, one guard that the routine
        // must overwrite and this one, which must survive.
        dst.push_back(GUARD);
        const mp_limb_t result = member.run(dst.data(), on_source ? dst.data() : src.data(), n, mult.data());
        SCOPED_TRACE(testing::Message() << member.name << " n " << n << " on source " << on_source);
        EXPECT_EQ(result, expected[written]);
        EXPECT_EQ(dst, with_guard(oracle::low(expected, written)));
      }
    }
  }
}

TEST(RefmpnMulN, HandCheckedAndSourceInTheUpperDestination) {
  const Limbs ones{ONES, ONES};
  Limbs dst(4, GUARD);
  // (B^2 - 1)^2 = B^4 - 2·B^2 + 1 has the limbs 1, 0, ONES - 1 and ONES. The last is returned, not
  // stored, so the fourth limb keeps its guard.
  EXPECT_EQ(refmpn_mul_2(dst.data(), ones.data(), 2, ones.data()), ONES);
  EXPECT_EQ(dst, (Limbs{1, 0, ONES - 1, GUARD}));

  // The source sits right above the first size limbs of the destination; the
  // product overwrites it and is still right.
  const Limbs src{3, ONES, 5}, mult{7, 9};
  Limbs area = oracle::concat(Limbs(3, GUARD), src);
  const Limbs expected = oracle::mul(src, mult);
  EXPECT_EQ(refmpn_mul_N(area.data(), area.data() + 3, 3, mult.data(), 2), expected[4]);
  // Four limbs are written, so the product replaces the lowest source limb at index 3. The two
  // source limbs above it are not part of the result and are left out of the comparison.
  EXPECT_EQ(oracle::low(area, 4), oracle::low(expected, 4));

  // addmul with dst = src: src·(1 + mult).
  Limbs in_place = oracle::concat(src, Limbs(1, GUARD));
  // With the multiplier {7, 9} this equals src times {8, 9}.
  EXPECT_EQ(refmpn_addmul_2(in_place.data(), in_place.data(), 3, mult.data()), oracle::add(expected, src)[4]);
  EXPECT_EQ(in_place, oracle::low(oracle::add(expected, src), 4));
}

// Static storage lets the death cases below use it from lambdas that capture nothing.
mp_limb_t buffer[32];

TEST(RefmpnMul1Death, PreconditionsReportTheirText) {
  // Overlap is judged on everything written, size + msize - 1 limbs. For addmul_8 with size 8 that
  // is limbs 0 to 14, so a multiplier at limb 14 collides by a single limb. A source in the upper
  // destination is refused for addmul_2, though the plain product accepts it.
  oracle::expect_deaths({
      {"mul_1c destination above", [] { refmpn_mul_1c(buffer + 1, buffer, 2, 3, 0); },
       "refmpn_overlap_low_to_high_p (rp, sp, size)"},
      {"mul_1c empty", [] { refmpn_mul_1c(buffer, buffer, 0, 3, 0); }, "size >= 1"},
      {"mul_1 empty", [] { refmpn_mul_1(buffer, buffer + 4, 0, 3); }, "size >= 1"},
      {"addmul_1 partial overlap", [] { refmpn_addmul_1(buffer, buffer + 1, 2, 3); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"submul_1c partial overlap", [] { refmpn_submul_1c(buffer + 1, buffer, 2, 3, 0); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"addmul_1 empty", [] { refmpn_addmul_1(buffer, buffer, 0, 3); }, "size >= 1"},
      {"addmul_1c empty", [] { refmpn_addmul_1c(buffer, buffer + 4, 0, 3, 1); }, "size >= 1"},
      {"submul_1 empty", [] { refmpn_submul_1(buffer, buffer, 0, 3); }, "size >= 1"},
      {"submul_1c empty", [] { refmpn_submul_1c(buffer, buffer, 0, 3, 1); }, "size >= 1"},
      {"mul_2 partial source overlap", [] { refmpn_mul_2(buffer, buffer + 1, 3, buffer + 10); },
       "refmpn_overlap_fullonly_p (dst, src, size)"},
      {"mul_2 multiplier in the upper destination", [] { refmpn_mul_2(buffer, buffer + 6, 3, buffer + 3); },
       "! refmpn_overlap_p (dst, size+msize-1, mult, msize)"},
      {"mul_2 too short", [] { refmpn_mul_2(buffer, buffer + 6, 1, buffer + 10); }, "size >= msize"},
      {"addmul_2 source in the upper destination", [] { refmpn_addmul_2(buffer, buffer + 3, 3, buffer + 10); },
       "dst == src || ! refmpn_overlap_p (dst, size+msize-1, src, size)"},
      {"addmul_8 multiplier in the upper destination", [] { refmpn_addmul_8(buffer, buffer, 8, buffer + 14); },
       "! refmpn_overlap_p (dst, size+msize-1, mult, msize)"},
      {"addmul_3 too short", [] { refmpn_addmul_3(buffer, buffer + 6, 2, buffer + 10); }, "size >= msize"},
  });
}

}  // namespace
