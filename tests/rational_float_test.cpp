// Rational and floating-point objects: which texts the conversions accept,
// the values they store, and their life cycle through the installed memory
// functions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "support/misc.h"

namespace {

using u128 = unsigned __int128;

// Integer object from a text that __zorvz_set_str accepts, base 0.
struct Integer {
  mpz_t z;
  explicit Integer(const char *text) {
    // A text that does not parse stops the whole program, because a wrong expected value would
    // make the comparisons built on it meaningless.
    if (__zorvz_init_set_str(z, text, 0) != 0) std::abort();
  }
  // Releases the limbs z holds, so an Integer is built in place and not copied.
  ~Integer() { __zorvz_clear(z); }
};

// The sign is part of size, so 5 and -5 already differ there, as 1 and -1. A value with a zero top
// limb also counts as different from the same value without it, so the check covers the stored
// form as well as the number.
testing::AssertionResult same_integer(mpz_srcptr got, mpz_srcptr expected) {
  bool same = got->size == expected->size;
  const int32_t n = expected->size < 0 ? -expected->size : expected->size;
  // The limbs are read only once the sizes agree, so neither array is read past its own length.
  for (int32_t i = 0; same && i < n; i++) same = got->d[i] == expected->d[i];
  if (same) return testing::AssertionSuccess();
  char got_text[512], expected_text[512];
  __zorv_snprintf(got_text, sizeof got_text, "%#Zx", got);
  __zorv_snprintf(expected_text, sizeof expected_text, "%#Zx", expected);
  return testing::AssertionFailure() << got_text << " where " << expected_text << " was expected";
}

// ---- Rationals ----

struct RationalCase {
  const char *text;
  int base;
  const char *num;  // null when the text is refused
  // Not read when num is null.
  const char *den;
};

// The expected parts are themselves parsed in base 0, so 0x10000000000000001 stands for 2^64 + 1,
// the decimal 18446744073709551617 of the text. In base 62 the upper-case letters come before the
// lower-case ones, which makes Z 35 and z 61, while in base 36 both are 35.
const RationalCase RATIONAL_CASES[] = {
    {"3/4", 10, "3", "4"},
    {"-3/4", 10, "-3", "4"},
    {"6/4", 10, "6", "4"},  // kept as written
    {"0/5", 10, "0", "5"},
    {"7", 10, "7", "1"},
    {"-0", 10, "0", "1"},
    {"11/101", 2, "3", "5"},
    {"z/Z", 62, "61", "35"},
    {"Z/z", 36, "35", "35"},
    {"123456789012345678901234567890/18446744073709551617", 10, "123456789012345678901234567890",
     "0x10000000000000001"},
    // Base 0 takes each part's prefix on its own.
    {"0x10/0b11", 0, "16", "3"},
    {"010/0x10", 0, "8", "16"},
    {"-0b101/7", 0, "-5", "7"},
    {"", 10, nullptr, nullptr},
    {"/", 10, nullptr, nullptr},
    {"1/", 10, nullptr, nullptr},
    {"/2", 10, nullptr, nullptr},
    {"1/0", 10, nullptr, nullptr},
    {"1/000", 10, nullptr, nullptr},
    {"1/2/3", 10, nullptr, nullptr},
    {"1/-2", 10, nullptr, nullptr},
    {"-1/-2", 10, nullptr, nullptr},
    {"a/2", 10, nullptr, nullptr},
    {"1/2 ", 10, nullptr, nullptr},
    {" 1/2", 10, nullptr, nullptr},
    {"12/2", 2, nullptr, nullptr},
    {"0x/2", 0, nullptr, nullptr},
    {"08/3", 0, nullptr, nullptr},
    {"1/2", 1, nullptr, nullptr},
    {"1/2", 63, nullptr, nullptr},
    {"1/2", -10, nullptr, nullptr},
};

TEST(RationalSetStr, AcceptsAndRefusesAsDocumented) {
  for (const RationalCase &c : RATIONAL_CASES) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base);
    mpq_t q;
    __zorvq_init(q);
    // A value that a refused text must not leave behind.
    ASSERT_EQ(__zorvq_set_str(q, "-5/9", 10), 0);
    const bool accept = c.num != nullptr;
    EXPECT_EQ(__zorvq_set_str(q, c.text, c.base), accept ? 0 : -1);
    // After a refusal the object must hold 0/1, as a fresh one does: neither the earlier -5/9 nor
    // a part read before the error, such as the 1 of "1/2/3".
    const Integer num(accept ? c.num : "0"), den(accept ? c.den : "1");
    EXPECT_TRUE(same_integer(mpq_numref(q), num.z));
    EXPECT_TRUE(same_integer(mpq_denref(q), den.z));
    __zorvq_clear(q);
  }
}

TEST(RationalSetStr, FreshObjectIsZeroOverOne) {
  mpq_t q;
  __zorvq_init(q);
  EXPECT_EQ(mpq_numref(q)->size, 0);
  // The size is asserted before the limb is read, since an object of size 0 need not have a limb
  // to read.
  ASSERT_EQ(mpq_denref(q)->size, 1);
  EXPECT_EQ(mpq_denref(q)->d[0], 1u);
  __zorvq_clear(q);
}

// ---- Floating point ----

struct FloatCase {
  const char *text;
  // Base of the digits and of the power alike: "1@5" in base 16 is 16^5, which is 2^20.
  int base;
  uint32_t prec;
  const char *mantissa;  // null when the text is refused
  // Power of two that scales the mantissa: "-2.5" is -5 · 2^-1 and "1E3" is 125 · 2^3. Zero and
  // refused texts have 0 here.
  int32_t exp;
};

// The exact values truncated to prec bits and made odd, computed
// independently with exact rational arithmetic.
const FloatCase FLOAT_CASES[] = {
    {"0", 10, 64, "0", 0},
    {"-0", 10, 64, "0", 0},
    {"+0.000", 10, 64, "0", 0},
    {"1", 10, 64, "1", 0},
    {"+1", 10, 64, "1", 0},
    {"1.", 10, 64, "1", 0},
    {".5", 10, 64, "1", -1},
    {"-2.5", 10, 64, "-5", -1},
    {"1.25e+2", 10, 64, "125", 0},
    {"0.001e3", 10, 64, "1", 0},
    {"1E3", 10, 64, "125", 3},
    {"1@3", 10, 64, "125", 3},
    {"1e3", 10, 4, "15", 6},      // 1000 = 1111101000 in binary
    {"1e5", 16, 64, "0x1e5", 0},  // 'e' is a digit above base 10
    {"1@5", 16, 64, "1", 20},
    {"1@-40", 16, 64, "1", -160},
    {"z", 62, 64, "61", 0},
    {"Z", 62, 64, "35", 0},
    {"z", 36, 64, "35", 0},
    {"10", 0, 64, "5", 1},  // base 0 is decimal
    {"1", 10, 1, "1", 0},
    {"7", 10, 2, "3", 1},
    {"-7", 10, 1, "-1", 2},
    {"7", 10, 0, "1", 2},  // a precision of 0 counts as 1
    {"0.1", 3, 64, "0x5555555555555555", -64},
    {"0.1", 10, 200, "0x33333333333333333333333333333333333333333333333333", -201},
    {"1e100", 10, 400, "0x1249ad2594c37ceb0b2784c4ce0bf38ace408e211a7caab24308a82e8f1", 100},
    {"-1e100", 10, 100, "-0x924d692ca61be758593c26267", 233},
    {"3.14159265358979323846264338327950288419716939937510", 10, 130, "0xc90fdaa22168c234c4c6628b80dc1cd1", -126},
    {"Zz.zZ@-3", 62, 40, "0x4cb8478d9b", -45},
    // The largest powers accepted, either way.
    {"1e100000", 10, 64, "0x702a70496ad8f739", 332130},
    {"1e-100000", 10, 64, "0x9211cb7471ee2149", -332256},
    {"0.1e-99999", 10, 64, "0x9211cb7471ee2149", -332256},
    {"1e100001", 10, 64, nullptr, 0},
    {"1e-100001", 10, 64, nullptr, 0},
    {"0.1e-100000", 10, 64, nullptr, 0},
    // A zero mantissa does not lift the bound on the power.
    {"0e100000", 10, 64, "0", 0},
    {"0.0e-99999", 10, 64, "0", 0},
    {"0e200000", 10, 64, nullptr, 0},
    {"0@200000", 10, 64, nullptr, 0},
    {"0.0e-200000", 10, 64, nullptr, 0},
    {"0.000e100001", 10, 64, "0", 0},  // the point's digits bring the power to 99998
    {"0e999999999999", 10, 64, nullptr, 0},
    {"", 10, 64, nullptr, 0},
    {"-", 10, 64, nullptr, 0},
    {"+", 10, 64, nullptr, 0},
    {".", 10, 64, nullptr, 0},
    {"-.", 10, 64, nullptr, 0},
    {"1.2.3", 10, 64, nullptr, 0},
    {"1e", 10, 64, nullptr, 0},
    {"1e+", 10, 64, nullptr, 0},
    {"1e-", 10, 64, nullptr, 0},
    {"1ee2", 10, 64, nullptr, 0},
    {"1e2.5", 10, 64, nullptr, 0},
    {"1e2e3", 10, 64, nullptr, 0},
    {"1@", 16, 64, nullptr, 0},
    {"e5", 10, 64, nullptr, 0},
    {"1@a", 16, 64, nullptr, 0},  // the exponent is decimal
    {"12a", 10, 64, nullptr, 0},
    {"0x10", 0, 64, nullptr, 0},
    {"2", 2, 64, nullptr, 0},
    {"1 ", 10, 64, nullptr, 0},
    {" 1", 10, 64, nullptr, 0},
    {"--1", 10, 64, nullptr, 0},
    {"+-1", 10, 64, nullptr, 0},
    {"1", 1, 64, nullptr, 0},
    {"1", 63, 64, nullptr, 0},
    {"1", -10, 64, nullptr, 0},
};

TEST(FloatSetStr, AcceptsAndRefusesAsDocumented) {
  for (const FloatCase &c : FLOAT_CASES) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base << " prec " << c.prec);
    mpf_t f;
    __zorvf_init2(f, c.prec);
    // Gives f a nonzero value first, so that a refused text which left the old value in place
    // would be noticed.
    ASSERT_EQ(__zorvf_set_str(f, "-1.75", 10), 0);
    const bool accept = c.mantissa != nullptr;
    EXPECT_EQ(__zorvf_set_str(f, c.text, c.base), accept ? 0 : -1);
    // A refused text leaves 0.
    const Integer expected(accept ? c.mantissa : "0");
    mpz_t mantissa;
    __zorvz_init(mantissa);
    // The call returns the exponent and also fills mantissa, so it has to come before the
    // comparison of the mantissa.
    EXPECT_EQ(__zorvf_get_mantissa_exp(mantissa, f), accept ? c.exp : 0);
    EXPECT_TRUE(same_integer(mantissa, expected.z));
    __zorvz_clear(mantissa);
    __zorvf_clear(f);
  }
}

TEST(FloatSetStr, PrecisionAndDefault) {
  mpf_t f, g;
  __zorvf_init(f);
  __zorvf_init2(g, 1000);
  EXPECT_EQ(__zorvf_get_prec(f), uint32_t{ZORV_MPF_DEFAULT_PREC});
  // 1000 is not a multiple of 64, so this also shows that the precision is reported as it was
  // asked for and not rounded up to whole limbs.
  EXPECT_EQ(__zorvf_get_prec(g), 1000u);
  mpz_t m;
  __zorvz_init(m);
  EXPECT_EQ(__zorvf_get_mantissa_exp(m, f), 0);
  EXPECT_EQ(m->size, 0);
  __zorvz_clear(m);
  __zorvf_clear(f);
  __zorvf_clear(g);
}

// num/den truncated to prec bits and made odd, from the binary expansion
// generated one bit at a time: value = m·2^exp.
struct Truncated {
  u128 m;
  int32_t exp;
};
// The integer part q gives the leading bits and long division of the remainder gives the rest. It
// needs a nonzero den below 2^127, so that doubling the remainder fits, and a prec from 1 to 128.
// For 1000/1 and prec 4, q has 10 bits, m becomes 1000 >> 6 = 15 and exp 6, the values of the
// "1e3" row above.
Truncated truncate_fraction(u128 num, u128 den, int prec) {
  // With a zero numerator no bit would ever be set, and neither of the loops below would end.
  if (num == 0) return {0, 0};
  u128 q = num / den, r = num % den, m = 0;
  int bits = 0, exp = 0;
  if (q != 0) {
    const uint64_t high = static_cast<uint64_t>(q >> 64);
    // The length comes from the high word if it has a bit, otherwise from the low one: 2^64 has
    // high word 1 and so length 65.
    const int length = high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(q));
    if (length > prec) {
      // The integer part alone fills the precision. The bits shifted out and the whole remainder
      // are dropped, which is what truncation means, and the division loop does not run.
      m = q >> (length - prec);
      exp = length - prec;
      bits = prec;
    } else {
      m = q;
      bits = length;
    }
  }
  // Each turn yields one binary place and lowers exp, but zeros ahead of the first 1 do not count
  // as precision. For 1/8 and prec 1 the remainder goes 2, 4, 8; the third place is the first 1,
  // which gives m = 1 and exp = -3.
  for (; bits < prec; exp--) {
    r *= 2;
    const bool bit = r >= den;
    if (bit) r -= den;
    if (m != 0 || bit) {
      m = m * 2 + bit;
      bits++;
    }
  }
  // Makes m odd, the form in which the mantissa is compared. For 2/1 and prec 4 the loop above
  // leaves m = 8 and exp = -2, and three halvings turn that into 1 · 2^1.
  while (m % 2 == 0) {
    m /= 2;
    exp++;
  }
  return {m, exp};
}

// Exact up to n = 38, the largest power of ten below 2^128. The test needs at most 27.
u128 power_of_ten(int n) {
  u128 p = 1;
  for (int i = 0; i < n; i++) p *= 10;
  return p;
}

// Random decimal texts against the bit-by-bit expansion of their value.
TEST(FloatSetStr, DecimalTextsMatchTheirBinaryExpansion) {
  // The fixed seed and the plain remainders below give the same texts on every run and with any
  // standard library.
  std::mt19937_64 rng(20240601);
  mpz_t mantissa;
  __zorvz_init(mantissa);
  for (int i = 0; i < 3000; i++) {
    // From 1 to 10^12. Zero is left out because it has no sign, and the sign check below would
    // fail for a negative text.
    const uint64_t digits = rng() % 1000000000000u + 1;
    const int frac_count = static_cast<int>(rng() % 8);
    const int exponent = static_cast<int>(rng() % 41) - 20;
    // At most 100 bits, so the mantissa fits the two limbs that are read back below.
    const int prec = static_cast<int>(rng() % 100) + 1;
    const bool negative = rng() % 2;
    // The digits with a point frac_count places from the right.
    std::string text = std::to_string(digits);
    if (frac_count > 0) {
      const size_t places = static_cast<size_t>(frac_count);
      // Pads with zeros until one digit remains before the point: digits 5 with three places
      // become "0005" and then "0.005".
      if (text.size() <= places) text = std::string(places + 1 - text.size(), '0') + text;
      text = text.substr(0, text.size() - places) + "." + text.substr(text.size() - places);
    }
    text = (negative ? "-" : "") + text + "e" + std::to_string(exponent);
    const int power = exponent - frac_count;
    // The value is digits · 10^power, and one of the two powers of ten is 1. The numerator stays
    // at or below 10^32 and the denominator at or below 10^27, so both fit in 128 bits.
    const Truncated expected = truncate_fraction(u128{digits} * power_of_ten(power > 0 ? power : 0),
                                                 power_of_ten(power < 0 ? -power : 0), prec);

    mpf_t f;
    __zorvf_init2(f, prec);
    ASSERT_EQ(__zorvf_set_str(f, text.c_str(), 10), 0) << text;
    const int32_t exp = __zorvf_get_mantissa_exp(mantissa, f);
    // Joins the magnitude from one or two limbs, reading each only if the size says it is there.
    // The sign is checked separately.
    const u128 got = (mantissa->size == 0 ? 0 : u128{mantissa->d[0]}) |
                     (mantissa->size == 2 || mantissa->size == -2 ? u128{mantissa->d[1]} << 64 : 0);
    ASSERT_EQ(mantissa->size < 0, negative) << text;
    ASSERT_TRUE(got == expected.m && exp == expected.exp)
        << text << " prec " << prec << ": got exp " << exp << ", expected exp " << expected.exp;
    __zorvf_clear(f);
  }
  __zorvz_clear(mantissa);
}

// Every block the conversions take is returned, and none is of 0 bytes.
TEST(RationalFloat, MemoryIsBalancedUnderTheTracker) {
  // In this style the child process runs the test binary anew with just this test, so the tracker
  // starts before other tests have taken any memory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One q and one f go through all rows, so accepted and refused texts follow each other in the
  // same objects, and both are cleared before tests_memory_end. The block has to reach
  // std::exit(0): ending without an exit, or with another status, fails the test.
  EXPECT_EXIT(
      {
        tests_memory_start();
        mpq_t q;
        mpf_t f;
        __zorvq_init(q);
        __zorvf_init2(f, 300);
        for (const RationalCase &c : RATIONAL_CASES) __zorvq_set_str(q, c.text, c.base);
        for (const FloatCase &c : FLOAT_CASES) __zorvf_set_str(f, c.text, c.base);
        __zorvf_clear(f);
        __zorvq_clear(q);
        tests_memory_end();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
