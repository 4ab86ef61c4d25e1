// The library's read-only tables: the inverses of odd bytes, and the radix
// constants, checked through the properties that their users rely on, with
// exact integer arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "zorv.h"

namespace {

using u128 = unsigned __int128;

TEST(BinvertTable, EntriesInvertOddBytes) {
  for (unsigned i = 0; i < 128; i++) {
    EXPECT_EQ(__zorv_binvert_limb_table[i] * (2 * i + 1) % 256, 1u) << "entry " << i;
  }
}

struct RadixVector {
  unsigned base;
  uint64_t chars_per_limb;
  uint64_t big_base;
};

// Known values: the power of the base that fills a limb, or 0 when that
// power is 2^64 itself.
const RadixVector RADIX_VECTORS[] = {
    {2, 64, 0},
    {3, 40, 12157665459056928801ULL},  // 3^40
    {4, 32, 0},
    {7, 22, 3909821048582988049ULL},  // 7^22
    {8, 21, uint64_t{1} << 63},
    {10, 19, 10000000000000000000ULL},
    {16, 16, 0},
    {32, 12, uint64_t{1} << 60},
    {36, 12, 4738381338321616896ULL},  // 36^12
    {64, 10, uint64_t{1} << 60},
    {128, 9, uint64_t{1} << 63},
    {255, 8, 17878103347812890625ULL},  // 255^8
    {256, 8, 0},
};

TEST(BasesTable, KnownDigitsPerLimbAndBigBase) {
  for (const RadixVector &v : RADIX_VECTORS) {
    EXPECT_EQ(__zorvn_bases[v.base].chars_per_limb, v.chars_per_limb) << "base " << v.base;
    EXPECT_EQ(__zorvn_bases[v.base].big_base, v.big_base) << "base " << v.base;
  }
}

// For every base: base^c <= 2^64 < base^(c + 1) with c = chars_per_limb, and
// big_base = base^c mod 2^64; bits_per_digit is log2 base exactly for a power
// of two and 0 otherwise.
TEST(BasesTable, DigitsPerLimbAreTheMostThatFit) {
  const u128 limit = static_cast<u128>(1) << 64;
  for (unsigned base = 2; base <= 256; base++) {
    const zorv_bases_entry &e = __zorvn_bases[base];
    u128 power = 1;
    for (uint64_t i = 0; i < e.chars_per_limb; i++) power *= base;
    EXPECT_LE(power, limit) << "base " << base;
    EXPECT_GT(power * base, limit) << "base " << base;
    EXPECT_EQ(e.big_base, static_cast<uint64_t>(power)) << "base " << base;
    const bool power_of_two = std::has_single_bit(base);
    EXPECT_EQ(e.bits_per_digit, power_of_two ? static_cast<uint64_t>(std::countr_zero(base)) : 0u) << "base " << base;
  }
  for (unsigned unused : {0u, 1u}) {
    const zorv_bases_entry &e = __zorvn_bases[unused];
    EXPECT_EQ(e.chars_per_limb | e.logb2 | e.log2b | e.bits_per_digit | e.big_base, 0u);
  }
}

// A growing power of a base as a vector of 64-bit words.
struct Power {
  std::vector<uint64_t> words{1};

  void multiply(unsigned base) {
    uint64_t carry = 0;
    for (uint64_t &w : words) {
      const u128 t = static_cast<u128>(w) * base + carry;
      w = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
    if (carry != 0) words.push_back(carry);
  }

  uint64_t bit_length() const { return 64 * (words.size() - 1) + std::bit_width(words.back()); }
};

constexpr uint64_t MAX_BITS = 64 * 40;

// The digit estimate floor((logb2 + 1)·t / 2^64) + 1 is never below the
// number of base-b digits of 2^t - 1 (the smallest D with b^D >= 2^t), and at
// most one above it; and d digits never need more than
// floor(d·log2b / 2^56) + 1 bits.  Every count is exact: the powers of the
// base are formed in full.
TEST(BasesTable, DigitAndBitEstimatesBoundTheTrueCounts) {
  for (unsigned base = 3; base <= 256; base++) {
    if (std::has_single_bit(base)) continue;
    SCOPED_TRACE(testing::Message() << "base " << base);
    const zorv_bases_entry &e = __zorvn_bases[base];
    Power power;  // base^digits
    uint64_t digits = 0;
    for (uint64_t t = 1; t <= MAX_BITS; t++) {
      while (power.bit_length() <= t) {
        power.multiply(base);
        digits++;
        // base^digits - 1 has bit_length bits (base^digits is no power of 2).
        const uint64_t bits_bound = static_cast<uint64_t>((static_cast<u128>(digits) * e.log2b) >> 56) + 1;
        ASSERT_GE(bits_bound, power.bit_length()) << digits << " digits";
      }
      const uint64_t estimate = static_cast<uint64_t>((static_cast<u128>(e.logb2 + 1) * t) >> 64) + 1;
      ASSERT_GE(estimate, digits) << t << " bits";
      ASSERT_LE(estimate, digits + 1) << t << " bits";
    }
  }
}

// logb2 is the floor of 2^64·log 2 / log b: within the error of extended
// floating point, and for powers of two exactly 2^64 / log2 b (or 2^64 - 1).
TEST(BasesTable, FractionIsTheLogarithmRatio) {
  for (unsigned base = 2; base <= 256; base++) {
    const zorv_bases_entry &e = __zorvn_bases[base];
    if (std::has_single_bit(base)) {
      const unsigned bits = static_cast<unsigned>(std::countr_zero(base));
      const uint64_t expected = bits == 1 ? ~uint64_t{0} : static_cast<uint64_t>((static_cast<u128>(1) << 64) / bits);
      EXPECT_EQ(e.logb2, expected) << "base " << base;
      EXPECT_EQ(e.log2b, static_cast<uint64_t>(bits) << 56) << "base " << base;
      continue;
    }
    const long double ratio = std::log(2.0L) / std::log(static_cast<long double>(base));
    const long double approx = std::ldexp(ratio, 64);
    EXPECT_NEAR(static_cast<long double>(e.logb2), approx, 4096.0L) << "base " << base;
    const long double log2b = std::ldexp(std::log2(static_cast<long double>(base)), 56);
    EXPECT_NEAR(static_cast<long double>(e.log2b), log2b, 64.0L) << "base " << base;
  }
}

}  // namespace
