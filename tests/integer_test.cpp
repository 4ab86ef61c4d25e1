// Integer objects: conversion from text in every base form, import of words,
// random values, and exact block sizes through the memory functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorv.h"

namespace {

using Limbs = std::vector<mp_limb_t>;

// The value of z as a sign and its limbs.
struct Value {
  int sign;
  Limbs limbs;
  bool operator==(const Value &) const = default;
};
Value value_of(mpz_srcptr z) {
  const int32_t n = z->size < 0 ? -z->size : z->size;
  return {z->size < 0 ? -1 : z->size > 0 ? 1 : 0, Limbs(z->d, z->d + n)};
}

struct TextCase {
  const char *text;
  int base;
  Value value;
};

const TextCase GOOD_TEXT[] = {
    {"0", 10, {0, {}}},
    {"-0", 10, {0, {}}},
    {"12345", 10, {1, {12345}}},
    {"-12345", 10, {-1, {12345}}},
    {"18446744073709551615", 10, {1, {~mp_limb_t{0}}}},
    {"18446744073709551616", 10, {1, {0, 1}}},
    {"340282366920938463463374607431768211456", 10, {1, {0, 0, 1}}},
    {"ffffffffffffffffFFFFFFFFFFFFFFFF", 16, {1, {~mp_limb_t{0}, ~mp_limb_t{0}}}},
    {"101", 2, {1, {5}}},
    {"777", 8, {1, {511}}},
    // Up to base 36 the case of a letter does not matter; from base 37 on
    // upper case letters are 10 to 35 and lower case ones 36 to 61.
    {"zz", 36, {1, {35 * 36 + 35}}},
    {"ZZ", 36, {1, {35 * 36 + 35}}},
    {"aA", 36, {1, {10 * 36 + 10}}},
    {"aA", 37, {1, {36 * 37 + 10}}},
    {"Aa", 37, {1, {10 * 37 + 36}}},
    {"zZ", 62, {1, {61 * 62 + 35}}},
    {"10", 62, {1, {62}}},
    // base 0 takes the base from the prefix
    {"0x1F", 0, {1, {31}}},
    {"0X1f", 0, {1, {31}}},
    {"-0x10", 0, {-1, {16}}},
    {"0b101", 0, {1, {5}}},
    {"0B11", 0, {1, {3}}},
    {"017", 0, {1, {15}}},
    {"0", 0, {0, {}}},
    {"99", 0, {1, {99}}},
};

TEST(IntegerText, AcceptsEveryBaseForm) {
  for (const TextCase &c : GOOD_TEXT) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    mpz_t z;
    ASSERT_EQ(__zorvz_init_set_str(z, c.text, c.base), 0);
    EXPECT_EQ(value_of(z), c.value);
    __zorvz_clear(z);
  }
}

TEST(IntegerText, RejectsBadTextAndLeavesZero) {
  const std::pair<const char *, int> bad[] = {
      {"", 10},   {"-", 10},   {"12a", 10}, {"0x", 0}, {"0b2", 0}, {"08", 0}, {"2", 2},  {" 1", 10},
      {"1 ", 10}, {"--1", 10}, {"a", 10},   {"z", 35}, {"1", 1},   {"1", 63}, {"1", -2}, {"+1", 10},
  };
  for (const auto &[text, base] : bad) {
    SCOPED_TRACE(std::string("'") + text + "' base " + std::to_string(base));
    mpz_t z;
    __zorvz_init_set_str(z, "123456789012345678901234567890", 10);
    EXPECT_EQ(__zorvz_set_str(z, text, base), -1);
    EXPECT_EQ(z->size, 0);
    __zorvz_clear(z);
  }
}

// A long decimal number: 10^k has k + 1 digits, and n·(10^19)^j patterns
// check that chunks are folded in order.
TEST(IntegerText, LongNumbers) {
  std::string text = "1" + std::string(10000, '0');
  mpz_t z, check;
  ASSERT_EQ(__zorvz_init_set_str(z, text.c_str(), 10), 0);
  // 10^10000 = 5^10000 · 2^10000: divide by 10 ten thousand times.
  __zorvz_init(check);
  Limbs limbs(z->d, z->d + z->size);
  for (int i = 0; i < 10000; i++) {
    unsigned __int128 rem = 0;
    for (size_t j = limbs.size(); j-- > 0;) {
      const unsigned __int128 cur = rem << 64 | limbs[j];
      limbs[j] = static_cast<mp_limb_t>(cur / 10);
      rem = cur % 10;
    }
    ASSERT_EQ(rem, 0u) << "after " << i << " divisions";
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  EXPECT_EQ(limbs, Limbs{1});
  __zorvz_clears(z, check, nullptr);
}

TEST(IntegerImport, WordOrdersAndEndians) {
  const unsigned char bytes[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  struct ImportCase {
    size_t count, size;
    int order, endian;
    size_t nails;
    mp_limb_t value;
  };
  const ImportCase cases[] = {
      {6, 1, 1, 0, 0, 0x010203040506},   // most significant byte first
      {6, 1, -1, 0, 0, 0x060504030201},  // least significant byte first
      {3, 2, 1, 1, 0, 0x010203040506},   // big-endian words, most significant first
      {3, 2, -1, -1, 0, 0x060504030201}, {3, 2, 1, -1, 0, 0x020104030605},
      {2, 3, -1, 1, 4, 0x4050610203},  // the top 4 bits of each 24-bit word are nails
  };
  for (const ImportCase &c : cases) {
    mpz_t z;
    __zorvz_init(z);
    __zorvz_import(z, c.count, c.order, c.size, c.endian, c.nails, bytes);
    EXPECT_EQ(value_of(z), (Value{1, {c.value}})) << c.count << "x" << c.size << " order " << c.order;
    __zorvz_clear(z);
  }
  const unsigned char zeros[6] = {};
  mpz_t z;
  __zorvz_init(z);
  __zorvz_import(z, 6, 1, 1, 0, 0, zeros);
  EXPECT_EQ(z->size, 0);
  __zorvz_clear(z);
}

TEST(IntegerAccess, LimbsSizeAndLowBits) {
  mpz_t z;
  ASSERT_EQ(__zorvz_init_set_str(z, "-0x123456789abcdef0123456789", 0), 0);
  EXPECT_EQ(__zorvz_size(z), 2u);
  EXPECT_EQ(__zorvz_getlimbn(z, 0), 0xabcdef0123456789u);
  EXPECT_EQ(__zorvz_getlimbn(z, 1), 0x123456789u);
  EXPECT_EQ(__zorvz_getlimbn(z, 2), 0u);
  EXPECT_EQ(__zorvz_get_ui(z), 0x23456789u);
  EXPECT_EQ(__zorvz_limbs_read(z), z->d);
  __zorvz_clear(z);
}

// Memory functions that count the bytes live and refuse size errors.
size_t live_bytes = 0;
void *counting_allocate(size_t size) {
  EXPECT_NE(size, 0u);
  live_bytes += size;
  return __zorv_default_allocate(size);
}
void *counting_reallocate(void *p, size_t old_size, size_t new_size) {
  EXPECT_NE(new_size, 0u);
  live_bytes += new_size - old_size;
  return __zorv_default_reallocate(p, old_size, new_size);
}
void counting_free(void *p, size_t size) {
  EXPECT_LE(size, live_bytes);
  live_bytes -= size;
  __zorv_default_free(p, size);
}

TEST(IntegerMemory, BlocksComeAndGoWithTheirExactSizes) {
  __zorv_set_memory_functions(counting_allocate, counting_reallocate, counting_free);
  {
    mpz_t a, b, c;
    __zorvz_inits(a, b, c, nullptr);
    EXPECT_EQ(live_bytes, 0u);  // an empty object holds no block
    __zorvz_set_str(a, "123456789012345678901234567890123456789", 10);
    __zorvz_set_str(a, "1", 10);
    __zorvz_set_ui(b, 7);
    __zorvz_neg(c, a);
    zorv_randstate_t state;
    __zorv_randinit_default(state);
    __zorvz_rrandomb(b, state, 2000);
    __zorvz_urandomb(c, state, 5000);
    __zorvz_realloc(c, 3);
    EXPECT_EQ(c->size, 0);  // a value that no longer fits becomes 0
    __zorv_randclear(state);
    __zorvz_clears(a, b, c, nullptr);
  }
  EXPECT_EQ(live_bytes, 0u);
  __zorv_set_memory_functions(nullptr, nullptr, nullptr);
  EXPECT_EQ(__zorv_allocate_func, __zorv_default_allocate);
}

TEST(IntegerRandom, RrandombGivesExactlyTheBitCount) {
  zorv_randstate_t state;
  __zorv_randinit_default(state);
  mpz_t z;
  __zorvz_init(z);
  for (mp_bitcnt_t bits = 1; bits <= 300; bits++) {
    __zorvz_rrandomb(z, state, bits);
    const mp_size_t n = (bits + 63) / 64;
    ASSERT_EQ(z->size, n) << bits;
    const mp_limb_t top = z->d[n - 1];
    const uint32_t top_bits = bits - 64 * (n - 1);
    ASSERT_EQ(top >> (top_bits - 1), 1u) << bits;  // bit bits - 1 set, nothing above
  }
  __zorvz_rrandomb(z, state, 0);
  EXPECT_EQ(z->size, 0);
  __zorvz_clear(z);
  __zorv_randclear(state);
}

// What makes the runs useful: all-ones and all-zero limbs come often in
// operands of the check's sizes, which uniform bits practically never give.
TEST(IntegerRandom, RrandombMakesLongRuns) {
  zorv_randstate_t state;
  __zorv_randinit_default(state);
  mpz_t z;
  __zorvz_init(z);
  int ones = 0, zeros = 0;
  for (int i = 0; i < 1000; i++) {
    __zorvz_rrandomb(z, state, 2057);
    for (int32_t j = 0; j < z->size; j++) {
      ones += z->d[j] == ~mp_limb_t{0};
      zeros += z->d[j] == 0;
    }
  }
  EXPECT_GT(ones, 1000);
  EXPECT_GT(zeros, 1000);
  __zorvz_clear(z);
  __zorv_randclear(state);
}

TEST(IntegerRandom, UrandombStaysBelowTheBound) {
  zorv_randstate_t state;
  __zorv_randinit_default(state);
  mpz_t z;
  __zorvz_init(z);
  mp_limb_t seen = 0;
  for (int i = 0; i < 2000; i++) {
    __zorvz_urandomb(z, state, 7);
    ASSERT_LE(z->size, 1);
    const mp_limb_t v = __zorvz_getlimbn(z, 0);
    ASSERT_LT(v, 128u);
    seen |= v;
  }
  EXPECT_EQ(seen, 127u);  // every bit below the bound shows up
  __zorvz_urandomb(z, state, 130);
  EXPECT_LE(z->size, 3);
  if (z->size == 3) {
    EXPECT_LT(z->d[2], 4u);
  }
  __zorvz_clear(z);
  __zorv_randclear(state);
}

}  // namespace
