// The reference carry primitives, additions and subtractions against 128-bit
// arithmetic, in place and out of place.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"
#include "tests/read_only.h"

namespace {

using oracle::with_guard;

// Values next to the points where a carry or borrow begins, around 0, 2^32 and the largest limb.
// The nested loops below pair each with each, itself included.
constexpr mp_limb_t EDGE_LIMBS[] = {0, 1, 2, 0xffffffff, 0x100000000, HIGH_BIT - 1, HIGH_BIT, ONES - 1, ONES};

TEST(RefmpnCarry, LimbPrimitivesAgainstWideArithmetic) {
  for (mp_limb_t x : EDGE_LIMBS) {
    for (mp_limb_t y : EDGE_LIMBS) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      mp_limb_t w;
      // One operand is widened before the addition; a sum taken in 64 bits would lose the carry
      // that the upper half is meant to show.
      const u128 sum = u128{x} + y;
      EXPECT_EQ(ref_addc_limb(&w, x, y), static_cast<mp_limb_t>(sum >> 64));
      EXPECT_EQ(w, static_cast<mp_limb_t>(sum));
      // A subtraction without a borrow coming in borrows exactly when x is below y.
      EXPECT_EQ(ref_subc_limb(&w, x, y), mp_limb_t{x < y});
      EXPECT_EQ(w, x - y);
      // 0 and 1 are the carries that adc and sbb accept; the death tests below cover 2.
      for (mp_limb_t c : {0, 1}) {
        // At most 2 · (2^64 - 1) + 1 = 2^65 - 1, so the carry out is still 0 or 1.
        const u128 full = u128{x} + y + c;
        EXPECT_EQ(adc(&w, x, y, c), static_cast<mp_limb_t>(full >> 64));
        EXPECT_EQ(w, static_cast<mp_limb_t>(full));
        // The sum y + c must be taken in 128 bits: for y = ONES and c = 1 it would wrap to 0 in
        // one limb, and the borrow would go unseen.
        EXPECT_EQ(sbb(&w, x, y, c), mp_limb_t{u128{x} < u128{y} + c});
        EXPECT_EQ(w, x - y - c);
      }
      // Two-limb subtraction: x:y - y:x modulo 2^128.
      mp_limb_t rh, rl;
      // With the halves swapped in the second operand, the low limbs borrow just when x is above
      // y. For x = 1 and y = 0 this is 2^64 - 1, so the high limb is 0 and the low one ONES.
      refmpn_sub_ddmmss(&rh, &rl, x, y, y, x);
      const u128 difference = ((u128{x} << 64) | y) - ((u128{y} << 64) | x);
      EXPECT_EQ(rh, static_cast<mp_limb_t>(difference >> 64));
      EXPECT_EQ(rl, static_cast<mp_limb_t>(difference));
    }
  }
}

TEST(RefmpnCarry, HandCheckedEdges) {
  mp_limb_t w, rh, rl;
  EXPECT_EQ(ref_addc_limb(&w, ONES, 1), 1u);
  EXPECT_EQ(w, 0u);
  // ONES + ONES + 1 is 2^65 - 1: the limb is all ones again and the carry is 1.
  EXPECT_EQ(adc(&w, ONES, ONES, 1), 1u);
  EXPECT_EQ(w, ONES);
  // 0 - ONES - 1 is -2^64, so the limb is 0 although a borrow leaves it.
  EXPECT_EQ(sbb(&w, 0, ONES, 1), 1u);
  EXPECT_EQ(w, 0u);
  refmpn_sub_ddmmss(&rh, &rl, 0, 0, 0, 1);
  EXPECT_EQ(rh, ONES);
  EXPECT_EQ(rl, ONES);
}

// The equal-length forms out of place and over every aliasing they accept.
TEST(RefmpnAddSub, EqualLengthFormsAgainstWideArithmetic) {
  std::mt19937_64 gen(1);
  for (mp_size_t n = 1; n <= 12; n++) {
    for (int round = 0; round < 20; round++) {
      const Limbs a = oracle::random_limbs(gen, n), b = oracle::random_limbs(gen, n);
      const mp_limb_t carry = gen() & 1;
      // The oracle's results are one limb longer than the operands: sum[n] is the carry out, and
      // the low bit of difference[n] is the borrow out.
      const Limbs sum = oracle::add(a, b, carry), difference = oracle::sub(a, b, carry);
      const mp_limb_t borrow = difference[n] & 1;
      SCOPED_TRACE(testing::Message() << "n " << n << " round " << round);

      // The extra limb holds GUARD and is compared along with the result, so a write one limb past
      // the end shows up. The subtraction can reuse r, because its result overwrites the n limbs
      // below the guard.
      Limbs r(n + 1, GUARD);
      EXPECT_EQ(refmpn_add_nc(r.data(), a.data(), b.data(), n, carry), sum[n]);
      EXPECT_EQ(r, with_guard(oracle::low(sum, n)));
      EXPECT_EQ(refmpn_sub_nc(r.data(), a.data(), b.data(), n, carry), borrow);
      EXPECT_EQ(r, with_guard(oracle::low(difference, n)));

      // From here the destination lies on the first source, then on the second, then on both at
      // once. The expected values come from a and b, which stay untouched.
      Limbs on_a = a;
      EXPECT_EQ(refmpn_add_n(on_a.data(), on_a.data(), b.data(), n), oracle::add(a, b)[n]);
      EXPECT_EQ(on_a, oracle::low(oracle::add(a, b), n));
      Limbs on_b = b;
      EXPECT_EQ(refmpn_sub_n(on_b.data(), a.data(), on_b.data(), n), oracle::sub(a, b)[n] & 1);
      EXPECT_EQ(on_b, oracle::low(oracle::sub(a, b), n));
      Limbs doubled = a;
      EXPECT_EQ(refmpn_add_n(doubled.data(), doubled.data(), doubled.data(), n), oracle::add(a, a)[n]);
      EXPECT_EQ(doubled, oracle::low(oracle::add(a, a), n));
      // An operand minus itself is 0 without a borrow, whatever the limbs.
      Limbs cleared = a;
      EXPECT_EQ(refmpn_sub_n(cleared.data(), cleared.data(), cleared.data(), n), 0u);
      EXPECT_EQ(cleared, Limbs(n, 0));
    }
  }
}

TEST(RefmpnAddSub, SingleLimbAndUnequalLengths) {
  std::mt19937_64 gen(2);
  for (mp_size_t n1 = 1; n1 <= 8; n1++) {
    // The second operand is never the longer one, which refmpn_add requires.
    for (mp_size_t n2 = 1; n2 <= n1; n2++) {
      for (int round = 0; round < 10; round++) {
        const Limbs a = oracle::random_limbs(gen, n1), b = oracle::random_limbs(gen, n2);
        SCOPED_TRACE(testing::Message() << n1 << " " << n2 << " round " << round);
        Limbs r(n1 + 1, GUARD);
        const Limbs sum = oracle::add(a, b), difference = oracle::sub(a, b);
        EXPECT_EQ(refmpn_add(r.data(), a.data(), n1, b.data(), n2), sum[n1]);
        EXPECT_EQ(r, with_guard(oracle::low(sum, n1)));
        EXPECT_EQ(refmpn_sub(r.data(), a.data(), n1, b.data(), n2), difference[n1] & 1);
        EXPECT_EQ(r, with_guard(oracle::low(difference, n1)));

        // In place over the longer operand.
        Limbs on_a = a;
        EXPECT_EQ(refmpn_add(on_a.data(), on_a.data(), n1, b.data(), n2), sum[n1]);
        EXPECT_EQ(on_a, oracle::low(sum, n1));

        // The single limb is also given to the oracle as a number of length 1, so the one-limb
        // routines are checked by the same arithmetic.
        const Limbs limb{b[0]};
        const Limbs sum1 = oracle::add(a, limb), difference1 = oracle::sub(a, limb);
        EXPECT_EQ(refmpn_add_1(r.data(), a.data(), n1, b[0]), sum1[n1]);
        EXPECT_EQ(r, with_guard(oracle::low(sum1, n1)));
        // on_a holds the sum from the check above and has to be reset before it can serve as a
        // source again.
        on_a = a;
        EXPECT_EQ(refmpn_sub_1(on_a.data(), on_a.data(), n1, b[0]), difference1[n1] & 1);
        EXPECT_EQ(on_a, oracle::low(difference1, n1));
      }
    }
  }
}

TEST(RefmpnAddSub, HandCheckedVectors) {
  Limbs r(2);
  const Limbs all_ones{ONES, ONES};
  // Limbs are stored lowest first. 2^128 - 1 + 5 is 2^128 + 4, which leaves {4, 0} and a carry
  // that has run through both limbs.
  EXPECT_EQ(refmpn_add_1(r.data(), all_ones.data(), 2, 5), 1u);
  EXPECT_EQ(r, (Limbs{4, 0}));
  const Limbs one_zero{1, 0};
  EXPECT_EQ(refmpn_add_n(r.data(), all_ones.data(), one_zero.data(), 2), 1u);
  EXPECT_EQ(r, (Limbs{0, 0}));
  // Only the low limb of one_zero is used here, so the carry has to travel through a limb that has
  // no partner in the second operand.
  EXPECT_EQ(refmpn_add(r.data(), all_ones.data(), 2, one_zero.data(), 1), 1u);
  EXPECT_EQ(r, (Limbs{0, 0}));
  const Limbs zero{0}, one{1};
  EXPECT_EQ(refmpn_sub_n(r.data(), zero.data(), one.data(), 1), 1u);
  EXPECT_EQ(r[0], ONES);
  EXPECT_EQ(refmpn_add_1(r.data(), one.data(), 1, ONES), 1u);
  EXPECT_EQ(r[0], 0u);
}

TEST(RefmpnAddSub, ConditionalFormsAddOnlyForANonzeroCondition) {
  const Limbs a{ONES, 7}, b{1, 2};
  // Conditions with different bits set must act alike: what counts is being nonzero, not the value
  // of one particular bit.
  for (mp_limb_t cnd : {mp_limb_t{1}, HIGH_BIT, ONES}) {
    Limbs r(2);
    EXPECT_EQ(refmpn_cnd_add_n(cnd, r.data(), a.data(), b.data(), 2), 0u);
    // ONES + 1 leaves 0 and carries 1, and 7 + 2 + 1 is 10.
    EXPECT_EQ(r, (Limbs{0, 10}));
    EXPECT_EQ(refmpn_cnd_sub_n(cnd, r.data(), b.data(), a.data(), 2), 1u);
    // 1 - ONES wraps to 2 with a borrow, and 2 - 7 - 1 is -6, stored as ONES - 5, with a borrow
    // out.
    EXPECT_EQ(r, (Limbs{2, ONES - 5}));
  }
  Limbs r(2);
  // With condition 0 the first source is copied and the return value is 0, even though the
  // subtraction below would have borrowed.
  EXPECT_EQ(refmpn_cnd_add_n(0, r.data(), a.data(), b.data(), 2), 0u);
  EXPECT_EQ(r, a);
  EXPECT_EQ(refmpn_cnd_sub_n(0, r.data(), b.data(), a.data(), 2), 0u);
  EXPECT_EQ(r, b);
  // Copying needs neither a positive size nor the second source.
  EXPECT_EQ(refmpn_cnd_add_n(0, r.data(), a.data(), nullptr, 0), 0u);
  EXPECT_EQ(refmpn_cnd_sub_n(0, r.data(), a.data(), nullptr, 0), 0u);
  // A copy of 0 limbs leaves r with what the last real copy put there.
  EXPECT_EQ(r, b);
}

TEST(RefmpnAddSub, NegationIsTheTwosComplement) {
  std::mt19937_64 gen(3);
  for (mp_size_t n = 1; n <= 6; n++) {
    for (int round = 0; round < 10; round++) {
      const Limbs a = oracle::random_limbs(gen, n);
      // Negation is checked as 0 - a, with zero written out to n limbs.
      const Limbs expected = oracle::sub(Limbs(n, 0), a);
      Limbs r(n + 1, GUARD);
      // Subtracting from 0 borrows unless a is 0, so the return value tells whether the operand
      // was nonzero.
      EXPECT_EQ(refmpn_neg(r.data(), a.data(), n), mp_limb_t{expected[n] != 0});
      EXPECT_EQ(r, with_guard(oracle::low(expected, n)));
      Limbs in_place = a;
      refmpn_neg(in_place.data(), in_place.data(), n);
      EXPECT_EQ(in_place, oracle::low(expected, n));
    }
  }
  // Fixed vectors for what random operands can hardly be counted on to give: zero, which returns
  // 0, and 1, whose negation 2^128 - 1 borrows through both limbs.
  const Limbs zeros{0, 0}, one{1, 0};
  Limbs r(2);
  EXPECT_EQ(refmpn_neg(r.data(), zeros.data(), 2), 0u);
  EXPECT_EQ(r, zeros);
  EXPECT_EQ(refmpn_neg(r.data(), one.data(), 2), 1u);
  EXPECT_EQ(r, (Limbs{ONES, ONES}));
}

TEST(RefmpnAddSub, SumAndDifferenceAtOnce) {
  std::mt19937_64 gen(4);
  for (mp_size_t n = 1; n <= 6; n++) {
    // The argument packs two bits: bit 1 is the carry into the sum and bit 0 the borrow into the
    // difference. The values 0 to 3 cover all combinations.
    for (mp_limb_t carry = 0; carry < 4; carry++) {
      const Limbs a = oracle::random_limbs(gen, n), b = oracle::random_limbs(gen, n);
      const Limbs sum = oracle::add(a, b, carry >> 1), difference = oracle::sub(a, b, carry & 1);
      // The return value is packed the same way, with the carry out of the sum in bit 1 and the
      // borrow out of the difference in bit 0.
      const mp_limb_t expected = 2 * sum[n] + (difference[n] & 1);
      SCOPED_TRACE(testing::Message() << "n " << n << " carry " << carry);

      Limbs r1(n + 1, GUARD), r2(n + 1, GUARD);
      EXPECT_EQ(refmpn_add_n_sub_nc(r1.data(), r2.data(), a.data(), b.data(), n, carry), expected);
      EXPECT_EQ(r1, with_guard(oracle::low(sum, n)));
      EXPECT_EQ(r2, with_guard(oracle::low(difference, n)));

      // Each result on a source, both ways round.
      Limbs x = a, y = b;
      EXPECT_EQ(refmpn_add_n_sub_nc(x.data(), y.data(), x.data(), y.data(), n, carry), expected);
      EXPECT_EQ(x, oracle::low(sum, n));
      EXPECT_EQ(y, oracle::low(difference, n));
      // Both operands were overwritten by the call above, so they are restored before the results
      // trade places.
      x = a, y = b;
      EXPECT_EQ(refmpn_add_n_sub_nc(y.data(), x.data(), x.data(), y.data(), n, carry), expected);
      EXPECT_EQ(y, oracle::low(sum, n));
      EXPECT_EQ(x, oracle::low(difference, n));
    }
  }
  const Limbs ones{ONES}, one{1}, zero{0};
  Limbs r1(1), r2(1);
  // With 3 coming in, the sum is ONES + 1 + 1 = 2^64 + 1, so limb 1 and carry 1. The difference is
  // ONES - 1 - 1 without a borrow. Together they return 2 · 1 + 0 = 2.
  EXPECT_EQ(refmpn_add_n_sub_nc(r1.data(), r2.data(), ones.data(), one.data(), 1, 3), 2u);
  EXPECT_EQ(r1[0], 1u);
  EXPECT_EQ(r2[0], ONES - 2);
  // The form without a carry argument starts both at 0: 0 + 1 has no carry and 0 - 1 borrows, so 1
  // is returned.
  EXPECT_EQ(refmpn_add_n_sub_n(r1.data(), r2.data(), zero.data(), one.data(), 1), 1u);
  EXPECT_EQ(r1[0], 1u);
  EXPECT_EQ(r2[0], ONES);
}

// At namespace scope, so that the lambdas below can use it without capturing anything. Its
// contents do not matter, as the calls are expected to die on their arguments.
mp_limb_t buffer[8];

TEST(RefmpnAddSubDeath, PreconditionsReportTheirText) {
  // Each row has a label, a call and the text its report must show. The text is the asserted
  // condition as spelled in the routine that checks it, so renaming a parameter there means
  // changing it here. Where a call breaks two rules, as with carry 2 and size 0, the row also
  // fixes which check comes first.
  oracle::expect_deaths({
      {"adc carry 2", [] { adc(buffer, 1, 1, 2); }, "c == 0 || c == 1"},
      {"sbb carry 2", [] { sbb(buffer, 1, 1, 2); }, "c == 0 || c == 1"},
      {"add_1 partial overlap", [] { refmpn_add_1(buffer + 1, buffer, 2, 1); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"add_1 empty", [] { refmpn_add_1(buffer, buffer + 4, 0, 1); }, "size >= 1"},
      {"sub_1 empty", [] { refmpn_sub_1(buffer, buffer, 0, 1); }, "size >= 1"},
      {"add_n partial overlap", [] { refmpn_add_n(buffer + 1, buffer + 4, buffer, 2); },
       "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)"},
      {"add_nc carry 2", [] { refmpn_add_nc(buffer, buffer, buffer, 1, 2); }, "carry == 0 || carry == 1"},
      {"sub_nc carry 2 before size", [] { refmpn_sub_nc(buffer, buffer, buffer, 0, 2); }, "carry == 0 || carry == 1"},
      {"add_n empty", [] { refmpn_add_n(buffer, buffer, buffer, 0); }, "size >= 1"},
      {"sub_n empty", [] { refmpn_sub_n(buffer, buffer, buffer, 0); }, "size >= 1"},
      {"cnd_add_n adding empty", [] { refmpn_cnd_add_n(1, buffer, buffer, buffer, 0); }, "size >= 1"},
      {"cnd_sub_n copying upward over", [] { refmpn_cnd_sub_n(0, buffer + 1, buffer, buffer, 2); },
       "refmpn_overlap_low_to_high_p (rp, sp, size)"},
      {"cnd_add_n copying negative", [] { refmpn_cnd_add_n(0, buffer, buffer, buffer, -1); }, "size >= 0"},
      {"neg empty", [] { refmpn_neg(buffer, buffer, 0); }, "size >= 1"},
      {"neg partial overlap", [] { refmpn_neg(buffer + 1, buffer, 2); },
       "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)"},
      {"add shorter first", [] { refmpn_add(buffer, buffer, 1, buffer, 2); }, "s1size >= s2size"},
      {"sub empty second", [] { refmpn_sub(buffer, buffer, 2, buffer, 0); }, "s2size >= 1"},
      // On read-only limbs a write before the check would end the process
      // with a fault instead of the report: the high part's overlap is
      // refused before the low part is written.
      {"add high part overlap",
       [] {
         const mp_ptr v = read_only_limbs(Limbs(8, 1));
         // The low part is one limb, v[2] from v[1] and v[2], and is accepted because the
         // destination matches the second source exactly. The high part would write v[3] and v[4]
         // from v[2] and v[3], which overlap partly.
         refmpn_add(v + 2, v + 1, 3, v + 2, 1);
       },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"sub high part overlap",
       [] {
         const mp_ptr v = read_only_limbs(Limbs(8, 1));
         // The same layout as for the addition: the low limb is acceptable and the two limbs above
         // it overlap partly.
         refmpn_sub(v + 2, v + 1, 3, v + 2, 1);
       },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      // With both parts overlapping, the low part's check comes first.
      {"add both parts overlap",
       [] {
         const mp_ptr v = read_only_limbs(Limbs(16, 1));
         // The low part would write v[1] and v[2] from v[0] and v[1], and the high part v[3] and
         // v[4] from v[2] and v[3]. The two checks have different texts, so the report shows which
         // one came first.
         refmpn_add(v + 1, v, 4, v + 8, 2);
       },
       "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)"},
      {"add_n_sub_nc results overlap", [] { refmpn_add_n_sub_nc(buffer, buffer + 1, buffer + 4, buffer + 4, 2, 0); },
       "! refmpn_overlap_p (r1p, size, r2p, size)"},
      {"add_n_sub_nc sum partly on source", [] { refmpn_add_n_sub_nc(buffer + 1, buffer + 4, buffer, buffer, 2, 0); },
       "refmpn_overlap_fullonly_two_p (r1p, s1p, s2p, size)"},
      {"add_n_sub_nc difference partly on source",
       [] { refmpn_add_n_sub_nc(buffer, buffer + 4, buffer + 5, buffer + 5, 2, 0); },
       "refmpn_overlap_fullonly_two_p (r2p, s1p, s2p, size)"},
      {"add_n_sub_nc empty", [] { refmpn_add_n_sub_n(buffer, buffer + 4, buffer, buffer, 0); }, "size >= 1"},
      {"add_n_sub_nc carry 4", [] { refmpn_add_n_sub_nc(buffer, buffer + 4, buffer, buffer, 1, 4); },
       "carry == 0 || carry == 1"},
  });
}

}  // namespace
