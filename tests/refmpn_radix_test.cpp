// The reference radix constants against powers on 128-bit arithmetic, the
// library's radix table against them, and the reference conversion by
// converting its digits back.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

using Digits = std::vector<unsigned char>;

// A byte around the digit area, so that a write past the digits shows.
constexpr unsigned char DIGIT_GUARD = 0xa5;

// The largest c with base^c <= 2^64, and base^c.
struct Power {
  int32_t chars;
  u128 value;
};

Power largest_power(int32_t base) {
  Power p{0, 1};
  while (p.value * static_cast<u128>(base) <= u128{1} << 64) {
    p.value *= static_cast<u128>(base);
    p.chars++;
  }
  return p;
}

TEST(RefmpnRadix, ConstantsAgainstWidePowers) {
  for (int32_t base = 2; base <= 70000; base += base < 300 ? 1 : 997) {
    const Power p = largest_power(base);
    EXPECT_EQ(refmpn_chars_per_limb(base), p.chars) << base;
    EXPECT_EQ(refmpn_big_base(base), static_cast<mp_limb_t>(p.value)) << base;
  }
  const struct {
    int32_t base, chars;
  } chars[] = {{2, 64},  {3, 40},  {7, 22},  {8, 21},   {10, 19},  {16, 16},
               {36, 12}, {255, 8}, {256, 8}, {1000, 6}, {65536, 4}};
  for (const auto &c : chars) EXPECT_EQ(refmpn_chars_per_limb(c.base), c.chars) << c.base;
  EXPECT_EQ(refmpn_big_base(10), 10000000000000000000u);
  EXPECT_EQ(refmpn_big_base(8), mp_limb_t{1} << 63);
  EXPECT_EQ(refmpn_big_base(64), mp_limb_t{1} << 60);
  for (int32_t base : {2, 4, 16, 256, 65536}) EXPECT_EQ(refmpn_big_base(base), 0u) << base;
}

TEST(RefmpnRadix, LibraryTableAgreesWithReference) {
  for (int32_t base = 2; base <= 256; base++) {
    EXPECT_EQ(__zorvn_bases[base].chars_per_limb, static_cast<uint64_t>(refmpn_chars_per_limb(base))) << base;
    EXPECT_EQ(__zorvn_bases[base].big_base, refmpn_big_base(base)) << base;
  }
}

// The number that the digits stand for, by Horner's rule on limb vectors.
Limbs value_of(const Digits &digits, int32_t base) {
  Limbs value;
  for (unsigned char digit : digits) {
    value = oracle::add(oracle::mul(value, {static_cast<mp_limb_t>(base)}), {digit});
    while (!value.empty() && value.back() == 0) value.pop_back();
  }
  return value;
}

// Every base of the table, with operands that include the all-ones ones,
// which have the most digits for their bits and so test the table's
// estimate where it is tightest.
TEST(RefmpnRadix, DigitsConvertBack) {
  std::mt19937_64 gen(51);
  for (int32_t base = 2; base <= 256; base++) {
    for (mp_size_t n = 1; n <= 4; n++) {
      Limbs src = n % 2 ? Limbs(n, ONES) : oracle::random_limbs(gen, n);
      if (src.back() == 0) src.back() = gen() >> (gen() % 64) | 1;
      // Room for the largest estimate, base 2, and a guard byte.
      Digits dst(64 * n + 1, DIGIT_GUARD);
      Limbs work = src;
      const uint64_t count = refmpn_get_str(dst.data(), base, work.data(), n);
      SCOPED_TRACE(testing::Message() << "base " << base << " n " << n);
      ASSERT_GE(count, 1u);
      ASSERT_LT(count, dst.size());
      EXPECT_EQ(dst.back(), DIGIT_GUARD);
      const Digits digits(dst.begin(), dst.begin() + static_cast<ptrdiff_t>(count));
      EXPECT_NE(digits[0], 0);
      for (unsigned char digit : digits) ASSERT_LT(digit, base);
      EXPECT_EQ(value_of(digits, base), src);
      // A power of two converts a copy; any other base empties the source.
      EXPECT_EQ(work, (base & (base - 1)) == 0 ? src : Limbs(n, 0));
    }
  }
}

TEST(RefmpnRadix, HandCheckedConversions) {
  const struct {
    Limbs src;
    int32_t base;
    Digits digits;
  } cases[] = {
      {{255}, 16, {15, 15}},
      {{258}, 256, {1, 2}},
      {{ONES}, 2, Digits(64, 1)},
      {{999}, 10, {9, 9, 9}},  // estimated at 4 digits, moved down by one
      {{0, 1}, 10, {1, 8, 4, 4, 6, 7, 4, 4, 0, 7, 3, 7, 0, 9, 5, 5, 1, 6, 1, 6}},
  };
  for (const auto &c : cases) {
    Limbs src = c.src;
    Digits dst(80, DIGIT_GUARD);
    const uint64_t count = refmpn_get_str(dst.data(), c.base, src.data(), src.size());
    ASSERT_EQ(count, c.digits.size()) << c.base;
    EXPECT_EQ(Digits(dst.begin(), dst.begin() + static_cast<ptrdiff_t>(count)), c.digits) << c.base;
  }
  // Zero is the single digit 0 in every base.
  for (int32_t base : {2, 10, 256}) {
    Digits dst{DIGIT_GUARD, DIGIT_GUARD};
    EXPECT_EQ(refmpn_get_str(dst.data(), base, nullptr, 0), 1u);
    EXPECT_EQ(dst, (Digits{0, DIGIT_GUARD}));
  }
}

TEST(RefmpnRadixDeathTest, PreconditionsInOrder) {
  static Limbs v{7, 0};
  static Digits dst(200);
  oracle::expect_deaths({
      {"chars_per_limb base 1", [] { refmpn_chars_per_limb(1); }, "base >= 2"},
      {"big_base base 1", [] { refmpn_big_base(1); }, "base >= 2"},
      {"negative size", [] { refmpn_get_str(dst.data(), 1, v.data(), -1); }, "size >= 0"},
      {"base 1", [] { refmpn_get_str(dst.data(), 1, v.data(), 1); }, "base >= 2"},
      {"base 257", [] { refmpn_get_str(dst.data(), 257, v.data(), 1); },
       "base < (sizeof (__zorvn_bases) / sizeof ((__zorvn_bases)[0]))"},
      {"zero top limb", [] { refmpn_get_str(dst.data(), 10, v.data(), 2); }, "size == 0 || src[size-1] != 0"},
      {"digits over source", [] { refmpn_get_str(reinterpret_cast<unsigned char *>(v.data()) + 1, 10, v.data(), 1); },
       "! byte_overlap_p (dst, (mp_size_t) dsize, src, size * 8)"},
  });
}

}  // namespace
