// The reference division by a single limb against long division on 128-bit
// arithmetic, and the library's remainder against the reference.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "support/misc.h"
#include "tests/oracle.h"

namespace {

// Divisors at every normalising shift and at the edges of the half-limb
// digits that the two-by-one division works with.
Limbs divisors(std::mt19937_64 &gen) {
  // The fixed entries cluster at boundaries: around half a limb (0xffffffff to 0x100000001),
  // around the point where the top bit becomes set (HIGH_BIT - 1 to HIGH_BIT + 1) and at the top
  // of the limb range. 2^48 - 1 is also the modulus of the Mod34lsub1 test.
  Limbs d{1,
          2,
          3,
          10,
          0xffffffff,
          0x100000000,
          0x100000001,
          (mp_limb_t{1} << 48) - 1,
          HIGH_BIT - 1,
          HIGH_BIT,
          HIGH_BIT + 1,
          ONES - 1,
          ONES};
  for (int i = 0; i < 12; i++) d.push_back((gen() | 1) >> (gen() % 64));
  return d;
}

// Long division of carry·B^|s| + s by d, high limb first: the quotient and
// the remainder.
struct Division {
  // As many limbs as the dividend, low limb first, with high zero limbs kept, so it compares
  // directly with an output area of that size.
  Limbs quotient;
  mp_limb_t remainder;
};

// The carry must be below d. Dividing {0, 1} by 3 with carry 0 takes limb 1 first, for digit 0 and
// remainder 1, then B / 3, for digit (B - 1)/3 and remainder 1.
Division long_division(const Limbs &s, mp_limb_t d, mp_limb_t carry) {
  // The remainder starts as the carry, so an empty s gives an empty quotient and hands the carry
  // back, as the size 0 calls are expected to do.
  Division out{Limbs(s.size()), carry};
  for (size_t i = s.size(); i-- > 0;) {
    // The remainder stays below d, so n is below d·B and the digit fits in one limb; the narrowing
    // casts lose nothing.
    const u128 n = u128{out.remainder} << 64 | s[i];
    out.quotient[i] = static_cast<mp_limb_t>(n / d);
    out.remainder = static_cast<mp_limb_t>(n % d);
  }
  return out;
}

// floor((B^2 - 1) / d) - B.
mp_limb_t limb_inverse(mp_limb_t d) { return static_cast<mp_limb_t>(~u128{0} / d); }

// The builtin is undefined for 0, so x must be nonzero.
int leading_zeros(mp_limb_t x) { return __builtin_clzll(x); }

TEST(RefmpnDivmod1, LimbRoutinesAgainstWideArithmetic) {
  std::mt19937_64 gen(41);
  for (mp_limb_t d : divisors(gen)) {
    EXPECT_EQ(refmpn_count_leading_zeros(d), leading_zeros(d)) << d;
    // Each high limb is below d, as the two-by-one division demands. With h = d - 1 and l = ONES
    // the dividend is d·B - 1, which gives the largest digit, B - 1, and the largest remainder, d
    // - 1.
    const mp_limb_t highs[] = {0, d - 1, d / 2, gen() % d};
    for (mp_limb_t h : highs) {
      for (mp_limb_t l : {mp_limb_t{0}, ONES, gen()}) {
        const u128 n = u128{h} << 64 | l;
        mp_limb_t r = GUARD;
        EXPECT_EQ(refmpn_udiv_qrnnd(&r, h, l, d), static_cast<mp_limb_t>(n / d)) << h << ":" << l << " / " << d;
        EXPECT_EQ(r, static_cast<mp_limb_t>(n % d)) << h << ":" << l << " / " << d;
        // Without this reset the right remainder from the first call would still be in r, and a
        // second routine that never stored one would pass.
        r = GUARD;
        // The same division with another argument order: the divisor comes third and the remainder
        // pointer last.
        EXPECT_EQ(refmpn_udiv_qrnnd_r(h, l, d, &r), static_cast<mp_limb_t>(n / d));
        EXPECT_EQ(r, static_cast<mp_limb_t>(n % d));
      }
    }
    // From 2^63 up, floor((B^2 - 1) / d) lies between B and 2B - 1, so taking off B leaves one
    // limb. For smaller divisors the difference no longer fits, and the routine refuses them.
    if (d & HIGH_BIT) {
      EXPECT_EQ(refmpn_invert_limb(d), limb_inverse(d)) << d;
    }
  }
  EXPECT_EQ(refmpn_count_leading_zeros(1), 63);
  EXPECT_EQ(refmpn_count_leading_zeros(HIGH_BIT), 0);
  EXPECT_EQ(refmpn_invert_limb(HIGH_BIT), ONES);
  // The divisor is 3·2^62 = 3B/4. The full quotient is just under 4B/3, and without B it leaves (B
  // - 1)/3.
  EXPECT_EQ(refmpn_invert_limb(3 * (HIGH_BIT >> 1)), ONES / 3);
  EXPECT_EQ(refmpn_invert_limb(ONES), 1u);
}

// Every vector form: quotient limbs (when written) and remainder against
// long division.  qxn fraction limbs divide the source followed by qxn zero
// limbs, so they equal the long division of {0 × qxn, s}.
struct VectorForm {
  const char *name;
  // These flags steer the test loop: whether the quotient area is compared, whether a nonzero
  // carry may be passed, whether fraction limbs are asked for, whether the area is seeded with the
  // source, and whether divisors without the top bit are skipped.
  bool quotient, carry, fraction, in_place, normalised_only;
  // One signature for all the routines; each lambda drops the arguments that its routine does not
  // take and returns the remainder. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  mp_limb_t (*run)(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t d, mp_limb_t carry, mp_size_t qxn);
};

const VectorForm FORMS[] = {
    {"divmod_1c", true, true, false, false, false,
     [](mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t c, mp_size_t) {
       return refmpn_divmod_1c(rp, sp, n, d, c);
     }},
    {"divmod_1c in place", true, true, false, true, false,
     [](mp_ptr rp, mp_srcptr, mp_size_t n, mp_limb_t d, mp_limb_t c, mp_size_t) {
       // The destination doubles as the source and sp is ignored, so the caller must have copied s
       // to rp beforehand.
       return refmpn_divmod_1c(rp, rp, n, d, c);
     }},
    {"divmod_1", true, false, false, false, false,
     [](mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t, mp_size_t) {
       return refmpn_divmod_1(rp, sp, n, d);
     }},
    {"mod_1c", false, true, false, false, false,
     [](mp_ptr, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t c, mp_size_t) { return refmpn_mod_1c(sp, n, d, c); }},
    {"mod_1", false, false, false, false, false,
     [](mp_ptr, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t, mp_size_t) { return refmpn_mod_1(sp, n, d); }},
    {"preinv_mod_1", false, false, false, false, true,
     [](mp_ptr, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t, mp_size_t) {
       // The inverse is taken of d itself, without a shift, which is valid just for a d with its
       // top bit set; hence normalised_only.
       return refmpn_preinv_mod_1(sp, n, d, limb_inverse(d));
     }},
    {"divrem_1c", true, true, true, false, false,
     [](mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t c, mp_size_t qxn) {
       return refmpn_divrem_1c(rp, qxn, sp, n, d, c);
     }},
    {"divrem_1", true, false, true, false, false,
     [](mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t, mp_size_t qxn) {
       return refmpn_divrem_1(rp, qxn, sp, n, d);
     }},
    {"preinv_divrem_1", true, false, true, false, false,
     [](mp_ptr rp, mp_srcptr sp, mp_size_t n, mp_limb_t d, mp_limb_t, mp_size_t qxn) {
       // Here any nonzero d will do, because the inverse belongs to the shifted divisor. For d = 3
       // the shift is 62, and the inverse of 3·2^62 is ONES / 3.
       const int shift = leading_zeros(d);
       return refmpn_preinv_divrem_1(rp, qxn, sp, n, d, limb_inverse(d << shift), shift);
     }},
};

TEST(RefmpnDivmod1, VectorFormsAgainstLongDivision) {
  std::mt19937_64 gen(42);
  const Limbs ds = divisors(gen);
  for (const VectorForm &form : FORMS) {
    for (mp_limb_t d : ds) {
      if (form.normalised_only && !(d & HIGH_BIT)) continue;
      // Size 0 is included: the source is then empty, qxn is 0 too, and the expected remainder is
      // the carry itself.
      for (mp_size_t n = 0; n <= 6; n++) {
        // Odd sizes take the largest legal carry, d - 1, and even sizes a random one below d.
        // Forms without a carry argument get 0, so that the long division starts from the same
        // state.
        const mp_limb_t c = form.carry ? (n % 2 ? d - 1 : gen() % d) : 0;
        // Cycles through 0, 1 and 2 fraction limbs as n grows. It stays 0 for the in-place form,
        // whose area has room for just the n source limbs.
        const mp_size_t qxn = form.fraction ? n % 3 : 0;
        const Limbs s = oracle::random_limbs(gen, n);
        const Division expected = long_division(oracle::concat(Limbs(qxn, 0), s), d, c);
        // One guard limb on each side of the quotient.
        Limbs area = oracle::concat(oracle::concat({GUARD}, form.in_place ? s : Limbs(qxn + n, GUARD)), {GUARD});
        const mp_limb_t r = form.run(area.data() + 1, s.data(), n, d, c, qxn);
        SCOPED_TRACE(testing::Message() << form.name << " d " << d << " n " << n << " c " << c << " qxn " << qxn);
        EXPECT_EQ(r, expected.remainder);
        if (form.quotient) {
          // Comparing the whole area checks the quotient limbs and both guards at once, so a store
          // just outside the quotient shows up as well.
          EXPECT_EQ(area, oracle::concat(oracle::concat({GUARD}, expected.quotient), {GUARD}));
        }
      }
    }
  }
}

TEST(RefmpnDivmod1, HandCheckedDivisions) {
  const Limbs b{0, 1}, one{1};
  Limbs q(2, GUARD);
  // B = 3·((B - 1)/3) + 1, so the low quotient limb is ONES / 3, the high one 0 and the remainder
  // 1.
  EXPECT_EQ(refmpn_divmod_1(q.data(), b.data(), 2, 3), 1u);
  EXPECT_EQ(q, (Limbs{ONES / 3, 0}));

  // Size 0 returns the carry and writes nothing.
  q = {GUARD};
  EXPECT_EQ(refmpn_divmod_1c(q.data(), b.data(), 0, 7, 5), 5u);
  EXPECT_EQ(q, Limbs{GUARD});

  q = {GUARD, GUARD};
  // With no source limbs, the two fraction limbs must still be written, as zeros.
  EXPECT_EQ(refmpn_divrem_1(q.data(), 2, b.data(), 0, 9), 0u);
  EXPECT_EQ(q, (Limbs{0, 0}));
  // The dividend is 1·B. Halving it gives 2^63 in the fraction limb q[0] and 0 in the integer limb
  // q[1].
  EXPECT_EQ(refmpn_divrem_1(q.data(), 1, one.data(), 1, 2), 0u);
  EXPECT_EQ(q, (Limbs{HIGH_BIT, 0}));

  // A divisor of 1 wants the shift 63 and the inverse of 2^63.
  q = {GUARD, GUARD};
  EXPECT_EQ(refmpn_preinv_divrem_1(q.data(), 0, b.data(), 2, 1, ONES, 63), 0u);
  EXPECT_EQ(q, b);
}

TEST(RefmpnDivmod1, ExactDivisionByThree) {
  std::mt19937_64 gen(43);
  for (mp_size_t n = 1; n <= 6; n++) {
    for (mp_limb_t c = 0; c <= 2; c++) {
      for (bool in_place : {false, true}) {
        // Small sources reach the borrow out of sp - carry.
        const Limbs s = n == 1 && c == 2 ? Limbs{gen() % 2} : oracle::random_limbs(gen, n);
        // In place, q starts as a copy, so s keeps the original value for the identity checked
        // below.
        Limbs q = in_place ? s : Limbs(n, GUARD);
        const mp_limb_t r = refmpn_divexact_by3c(q.data(), in_place ? q.data() : s.data(), n, c);
        SCOPED_TRACE(testing::Message() << "n " << n << " c " << c << " in place " << in_place);
        ASSERT_LE(r, 2u);
        // 3·q + c = s + r·B^n, over n + 2 limbs.
        EXPECT_EQ(oracle::add(oracle::mul(q, {3}), {c}), oracle::concat(s, {r, 0}));
      }
    }
  }
  const Limbs one{1}, nine{9};
  Limbs q{GUARD};
  // 3q + 2 = 1 + r·B holds for r = 1 and q = (B - 1)/3: the source is smaller than the carry, so a
  // borrow comes out.
  EXPECT_EQ(refmpn_divexact_by3c(q.data(), one.data(), 1, 2), 1u);
  EXPECT_EQ(q[0], ONES / 3);
  EXPECT_EQ(refmpn_divexact_by3(q.data(), nine.data(), 1), 0u);
  EXPECT_EQ(q[0], 3u);
}

TEST(RefmpnDivmod1, LibraryRemainderAgainstReference) {
  __zorv_randseed_ui(RANDS, 4242);
  std::mt19937_64 gen(44);
  Limbs ds = divisors(gen);
  // The shift binds tighter than the OR, so the low bit is set last and each of these divisors is
  // odd, hence nonzero, at whatever length the shift leaves.
  for (int i = 0; i < 40; i++) ds.push_back(gen() >> (gen() % 64) | 1);
  for (mp_size_t n = 1; n <= 40; n++) {
    Limbs s(n);
    for (mp_limb_t d : ds) {
      // The buffer is refilled for each divisor, so both remainders below are taken of the same
      // fresh operand.
      __zorvn_random2(s.data(), n);
      EXPECT_EQ(__zorvn_mod_1(s.data(), n, d), refmpn_mod_1(s.data(), n, d)) << "n " << n << " d " << d;
    }
  }
}

TEST(RefmpnDivmod1, Mod34lsub1) {
  constexpr mp_limb_t modulus = (mp_limb_t{1} << 48) - 1;
  const Limbs cases[] = {{modulus}, {modulus + 1}, {0, 1}};
  // The residue must be fully reduced: the modulus itself gives 0, not 2^48 - 1. The last case is
  // B = 2^48·2^16, which is congruent to 2^16.
  const mp_limb_t expected[] = {0, 1, mp_limb_t{1} << 16};
  for (size_t i = 0; i < std::size(cases); i++)
    EXPECT_EQ(refmpn_mod_34lsub1(cases[i].data(), cases[i].size()), expected[i]);
  std::mt19937_64 gen(45);
  for (mp_size_t n = 1; n <= 12; n++) {
    const Limbs s = oracle::random_limbs(gen, n);
    EXPECT_EQ(refmpn_mod_34lsub1(s.data(), n), long_division(s, modulus, 0).remainder) << n;
  }
}

TEST(RefmpnDivmod1DeathTest, PreconditionsInOrder) {
  // Static storage lets the captureless lambdas below name it.
  static Limbs v{1, 2, 3, 4};
  oracle::expect_deaths({
      {"clz of 0", [] { refmpn_count_leading_zeros(0); }, "x != 0"},
      {"udiv by 0",
       [] {
         mp_limb_t r;
         refmpn_udiv_qrnnd(&r, 0, 1, 0);
       },
       "d != 0"},
      {"udiv h = d",
       [] {
         // A high limb equal to the divisor is the first value to be refused: (5B + 1) / 5 has
         // quotient B, one more than a limb can hold.
         mp_limb_t r;
         refmpn_udiv_qrnnd(&r, 5, 1, 5);
       },
       "h < d"},
      {"invert unnormalised", [] { refmpn_invert_limb(HIGH_BIT - 1); },
       "d & ((~ (mp_limb_t) 0) ^ ((~ (mp_limb_t) 0) >> 1))"},
      {"divmod_1c partial overlap", [] { refmpn_divmod_1c(v.data() + 1, v.data(), 2, 7, 0); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"divmod_1c negative size", [] { refmpn_divmod_1c(v.data(), v.data(), -1, 7, 0); }, "size >= 0"},
      {"divmod_1c carry = divisor", [] { refmpn_divmod_1c(v.data(), v.data(), 2, 7, 7); }, "carry < divisor"},
      {"divmod_1 by 0", [] { refmpn_divmod_1(v.data(), v.data(), 2, 0); }, "carry < divisor"},
      {"mod_1 by 0", [] { refmpn_mod_1(v.data(), 2, 0); }, "carry < divisor"},
      {"preinv_mod_1 unnormalised", [] { refmpn_preinv_mod_1(v.data(), 2, HIGH_BIT - 1, 0); },
       "divisor & (((mp_limb_t) 1LL) << ((64 - 0)-1))"},
      {"preinv_mod_1 wrong inverse", [] { refmpn_preinv_mod_1(v.data(), 2, HIGH_BIT, 0); },
       "inverse == refmpn_invert_limb (divisor)"},
      {"divrem_1 negative qxn", [] { refmpn_divrem_1(v.data(), -1, v.data() + 2, 1, 7); }, "size >= 0"},
      {"divrem_1 quotient over source", [] { refmpn_divrem_1(v.data(), 1, v.data(), 2, 7); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"preinv_divrem_1 negative size", [] { refmpn_preinv_divrem_1(v.data(), 0, v.data(), -1, 1, ONES, 63); },
       "size >= 0"},
      {"preinv_divrem_1 divisor 0", [] { refmpn_preinv_divrem_1(v.data(), 0, v.data(), 1, 0, ONES, 63); }, "x != 0"},
      {"preinv_divrem_1 wrong shift", [] { refmpn_preinv_divrem_1(v.data(), 0, v.data(), 1, 1, ONES, 62); },
       "shift == refmpn_count_leading_zeros (divisor)"},
      {"preinv_divrem_1 wrong inverse", [] { refmpn_preinv_divrem_1(v.data(), 0, v.data(), 1, 1, 0, 63); },
       "inverse == refmpn_invert_limb (divisor << shift)"},
      {"divexact_by3c partial overlap", [] { refmpn_divexact_by3c(v.data() + 1, v.data(), 2, 0); },
       "refmpn_overlap_fullonly_p (rp, sp, size)"},
      {"divexact_by3c size 0", [] { refmpn_divexact_by3c(v.data(), v.data(), 0, 0); }, "size >= 1"},
      {"divexact_by3c carry 3", [] { refmpn_divexact_by3c(v.data(), v.data(), 1, 3); }, "carry <= 2"},
  });
}

}  // namespace
