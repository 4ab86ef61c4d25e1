// Formatted output.  The C library's directives must come out exactly as the
// C library's own snprintf writes them.  The limb directives N, M and Z are
// held against the C library for one-limb values, against unsigned __int128
// conversions for two-limb values, and against powers of ten built here for
// long ones.
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "zorv.h"

namespace {

using u128 = unsigned __int128;

// The first call, with no buffer, returns the length needed, and the second writes into a string
// of that size. The string therefore keeps embedded null characters, which a C string comparison
// would lose.
template <typename... Args>
std::string c_format(const char *format, Args... args) {
  int length = std::snprintf(nullptr, 0, format, args...);
  EXPECT_GE(length, 0) << format;
  std::string text(static_cast<size_t>(length), '\0');
  // The size passed is one more than the text because snprintf counts the terminator, which lands
  // on the string's own closing null.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// The text of __zorv_snprintf, checking that the measuring call (size 0)
// and the writing call agree on the length.
template <typename... Args>
std::string zorv_format(const char *format, Args... args) {
  int length = __zorv_snprintf(nullptr, 0, format, args...);
  EXPECT_GE(length, 0) << format;
  // EXPECT_GE does not leave the function, and a negative length cast to size_t would ask for an
  // enormous string. The marker text lets the caller's comparison fail instead.
  if (length < 0) return "<error>";
  std::string text(static_cast<size_t>(length), '\0');
  // The arguments are passed a second time, so pointers given for count directives are handed to
  // both calls and must stay valid for both.
  EXPECT_EQ(__zorv_snprintf(text.data(), text.size() + 1, format, args...), length) << format;
  return text;
}

// The same arguments reach both formatters through C varargs, so no conversion to the directive's
// type takes place. Callers must pass the exact promoted type, as with the casts to void * for %p.
template <typename... Args>
void expect_like_c(const char *format, Args... args) {
  EXPECT_EQ(zorv_format(format, args...), c_format(format, args...)) << "format " << format;
}

// Flags, widths and precisions that every integer conversion is run with.
const char *const integer_shapes[] = {"",    "-",    "+",  " ",  "#",    "0",     "-5",    "08",  "+08", " 8",
                                      "#10", "-#10", ".0", ".3", "10.4", "-10.4", "010.4", "#.0", "+.0", "#025"};

// Runs each shape with each letter of conversions and each value. T must be the type that the
// length modifier reads after default promotion, so hh and h are used with int or unsigned.
template <typename T>
void expect_integer_shapes_like_c(const char *length, const char *conversions, std::initializer_list<T> values) {
  for (const char *shape : integer_shapes)
    for (const char *conversion = conversions; *conversion != '\0'; ++conversion)
      for (T value : values) {
        // For example, shape "-5", length "ll" and conversion 'd' build "%-5lld".
        std::string format = std::string("%") + shape + length + *conversion;
        expect_like_c(format.c_str(), value);
      }
}

TEST(PrintfStandard, IntegerDirectivesMatchC) {
  expect_integer_shapes_like_c<int>("", "di", {0, 1, -1, 42, INT_MIN, INT_MAX});
  expect_integer_shapes_like_c<unsigned>("", "uoxX", {0u, 1u, 8u, 0xabcu, UINT_MAX});
  // Values outside signed char are reduced by the directive itself: 200 prints as -56 and -129 as
  // 127.
  expect_integer_shapes_like_c<int>("hh", "di", {0, 127, 200, -129});
  // 300 does not fit an unsigned char and prints as 300 - 256 = 44.
  expect_integer_shapes_like_c<unsigned>("hh", "uoxX", {0u, 255u, 300u});
  // 40000 is beyond a 16-bit short and prints as 40000 - 65536 = -25536.
  expect_integer_shapes_like_c<int>("h", "di", {-32768, 40000});
  // 70000 reduces to 70000 - 65536 = 4464.
  expect_integer_shapes_like_c<unsigned>("h", "uoxX", {65535u, 70000u});
  expect_integer_shapes_like_c<long>("l", "di", {LONG_MIN, -7L, LONG_MAX});
  expect_integer_shapes_like_c<unsigned long>("l", "uoxX", {0UL, ULONG_MAX});
  expect_integer_shapes_like_c<long long>("ll", "di", {LLONG_MIN, LLONG_MAX});
  expect_integer_shapes_like_c<unsigned long long>("ll", "uoxX", {0ULL, ULLONG_MAX});
  expect_integer_shapes_like_c<intmax_t>("j", "di", {INTMAX_MIN, -3});
  expect_integer_shapes_like_c<uintmax_t>("j", "uoxX", {UINTMAX_MAX});
  expect_integer_shapes_like_c<std::make_signed_t<size_t>>("z", "di", {-5, 123456789});
  expect_integer_shapes_like_c<size_t>("z", "uoxX", {SIZE_MAX});
  expect_integer_shapes_like_c<ptrdiff_t>("t", "di", {PTRDIFF_MIN, 77});
  expect_integer_shapes_like_c<std::make_unsigned_t<ptrdiff_t>>("t", "uoxX", {0u, 77u});
}

TEST(PrintfStandard, FloatingDirectivesMatchC) {
  const char *shapes[] = {"", "-12", "+", " ", "#", "010", ".0", ".3", "#.0", "-+15.6", "015.2", ".40"};
  // Negative zero must keep its sign, 5e-324 is the smallest subnormal double, and 1e300 under %f
  // needs 301 digits before the point. The infinities and NaN check that the '0' flag and
  // precision are treated as C treats them for non-numbers.
  const double values[] = {0.0, -0.0, 1.0, 0.1, -123.456, 1e300, 5e-324, INFINITY, -INFINITY, NAN};
  for (const char *shape : shapes)
    for (const char *conversion = "fFeEgGaA"; *conversion != '\0'; ++conversion) {
      std::string format = std::string("%") + shape + *conversion;
      // C gives 'l' no effect on a floating conversion, so this format takes the same double as
      // the plain one. With 'L' the argument must be a long double.
      std::string long_format = std::string("%") + shape + 'l' + *conversion;
      std::string long_double_format = std::string("%") + shape + 'L' + *conversion;
      for (double value : values) {
        expect_like_c(format.c_str(), value);
        expect_like_c(long_format.c_str(), value);
      }
      // Where long double has a wider range than double, the last two values lie outside double's
      // range, so narrowing them on the way would turn them into zero or infinity and show up in
      // the %e output.
      for (long double value : {1.5L, -2.25e-4000L, 1e4000L}) expect_like_c(long_double_format.c_str(), value);
    }
}

TEST(PrintfStandard, OtherDirectivesMatchC) {
  int object = 0;
  expect_like_c("%c|%-3c|%3c|", 'a', 'b', 'c');
  // Both strings are built from the returned length, so the 'b' after the null is compared too;
  // the expected length is 3.
  expect_like_c("a%cb", 0);  // a null character is written like any other
  expect_like_c("%s|%.2s|%-6s|%6.1s|%s|", "abc", "abc", "abc", "abc", "");
  expect_like_c("%lc|%5lc|%ls|%-6ls|%.2ls|", wint_t{L'x'}, wint_t{L'y'}, L"wide", L"wide", L"wide");
  expect_like_c("%p|%20p|%-20p|%p|", static_cast<void *>(&object), static_cast<void *>(&object),
                static_cast<void *>(&object), static_cast<void *>(nullptr));
  expect_like_c("%%|%5d%%|100%%", 3);
  // Width and precision taken from arguments; a negative width means '-',
  // a negative precision means none.
  expect_like_c("%*d|%*d|%-*d|%.*d|%.*d|%*.*x|%.*f|%.*s|", 6, 42, -6, 42, 6, 42, 4, 7, -4, 7, 8, 3, 255u, 2, 3.14159, 2,
                "abcdef");
  // Text longer than a small buffer.
  std::string long_text(1000, 'q');
  // The result is 1 + 1000 + 1 + 600 = 1602 characters, so both a long argument and long padding
  // are exercised.
  expect_like_c("<%s>%600d", long_text.c_str(), -1);
}

// Each counter starts at -1, a value no count can give, so a directive that stores nothing is
// noticed. The variables have different widths, and each must match its length modifier because
// the formatter writes through the pointer.
TEST(PrintfStandard, CountDirectiveStoresCharactersSoFar) {
  int first = -1;
  int last = -1;
  signed char as_char = -1;
  short as_short = -1;
  long as_long = -1;
  long long as_long_long = -1;
  intmax_t as_intmax = -1;
  std::make_signed_t<size_t> as_size = -1;
  ptrdiff_t as_ptrdiff = -1;
  mp_limb_t limbs[] = {1, 0xabc};
  const char *format = "ab%nc%hhnd%hne%lnf%llng%jnh%zni%tn|%Nx|%n";
  // %N consumes two arguments, the limb pointer and then an mp_size_t count. The explicit
  // mp_size_t matters, since varargs would otherwise pass a plain int.
  EXPECT_EQ(zorv_format(format, &first, &as_char, &as_short, &as_long, &as_long_long, &as_intmax, &as_size, &as_ptrdiff,
                        limbs, mp_size_t{2}, &last),
            "abcdefghi|abc0000000000000001|");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(as_char, 3);
  EXPECT_EQ(as_short, 4);
  EXPECT_EQ(as_long, 5);
  EXPECT_EQ(as_long_long, 6);
  EXPECT_EQ(as_intmax, 7);
  EXPECT_EQ(as_size, 8);
  EXPECT_EQ(as_ptrdiff, 9);
  // Nine letters, a bar, 19 hexadecimal digits and another bar make 30, so digits written by a
  // limb directive count as well.
  EXPECT_EQ(last, 30);
}

TEST(PrintfStandard, SnprintfTruncatesAndReturnsFullLength) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  mp_limb_t limbs[] = {0, 0, 1};  // 2^128
  // 2^128 has 39 decimal digits and the '!' makes 40. A size of 6 leaves room for five characters
  // and the terminator.
  EXPECT_EQ(__zorv_snprintf(buffer, 6, "%Nd!", limbs, mp_size_t{3}), 40);
  EXPECT_STREQ(buffer, "34028");
  // Index 5 holds the terminator, so index 6 is the first byte beyond the given size and must keep
  // its fill.
  EXPECT_EQ(buffer[6], '#');
  // With a size of 1 there is room for the terminator alone, yet the full length is still
  // returned.
  EXPECT_EQ(__zorv_snprintf(buffer, 1, "%d", 12345), 5);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(__zorv_snprintf(nullptr, 0, "%s%Mx", "abc", mp_limb_t{255}), 5);
}

TEST(PrintfStandard, MalformedDirectivesAreWrittenAsTheyStand) {
  struct {
    const char *format;
    const char *expected;
  } const cases[] = {
      {"%y.", "%y."}, {"100%", "100%"}, {"%-5Lw", "%-5Lw"}, {"%Nf|", "%Nf|"}, {"%Ld|", "%Ld|"}, {"%hhs", "%hhs"},
  };
  // The 0 is a spare argument: the expected text equals the format, so nothing of it may appear in
  // the output.
  for (const auto &c : cases) EXPECT_EQ(zorv_format(c.format, 0), c.expected) << c.format;
}

// One-limb values through %M, %N and %Z must read as the C library prints
// the same value as a long long, under every flag, width and precision.
// Whether the platform's printf gives the ISO C text for this directive.
// MinGW's puts the space and plus flags on unsigned conversions and drops the
// "0" of "%#.0o" of 0; the library formats its own directives by ISO C, so
// such a directive has no C text to compare with there.
bool c_follows_iso(const char *shape, char conversion, uint64_t magnitude) {
  // Probed once, on first use. ISO C applies the space flag to signed conversions, so a conforming
  // library prints "0" here without a leading space.
  static const bool signs_unsigned = c_format("% u", 0u) != "0";
  // The '#' flag makes octal output begin with a zero, so even at precision 0 the value 0 must
  // print as "0" and not as nothing.
  static const bool drops_octal_zero = c_format("%#.0o", 0u) != "0";
  const bool is_unsigned = conversion != 'd' && conversion != 'i';
  const std::string flags = shape;
  if (signs_unsigned && is_unsigned && flags.find_first_of(" +") != std::string::npos) return false;
  // This skips any shape containing '#' for an octal zero, not just those with precision 0.
  if (drops_octal_zero && conversion == 'o' && magnitude == 0 && flags.find('#') != std::string::npos) return false;
  return true;
}

TEST(PrintfLimbs, OneLimbValuesMatchC) {
  // 2^63 is the magnitude of LLONG_MIN, so under d and i it is tested as a negative value alone.
  // UINT64_MAX fits no long long of either sign and is left to the unsigned conversions.
  const uint64_t magnitudes[] = {0, 1, 7, 8, 0xabc, uint64_t{1} << 63, UINT64_MAX};
  for (const char *shape : integer_shapes)
    for (const char *conversion = "diuoxX"; *conversion != '\0'; ++conversion) {
      bool is_signed = *conversion == 'd' || *conversion == 'i';
      std::string c_directive = std::string("%") + shape + "ll" + *conversion;
      std::string m_directive = std::string("%") + shape + "M" + *conversion;
      std::string n_directive = std::string("%") + shape + "N" + *conversion;
      std::string z_directive = std::string("%") + shape + "Z" + *conversion;
      for (uint64_t magnitude : magnitudes) {
        for (bool negative : {false, true}) {
          // Negative values and signed views of values above the long long
          // range have no C counterpart.
          if ((negative && (!is_signed || magnitude == 0)) || (is_signed && magnitude > uint64_t{LLONG_MAX} + 1) ||
              (is_signed && !negative && magnitude > LLONG_MAX) || !c_follows_iso(shape, *conversion, magnitude))
            continue;
          // The negation is done in unsigned arithmetic, because negating 2^63 as a long long
          // would overflow; 0 - 2^63 wraps to 2^63, which converts to LLONG_MIN.
          std::string expected = is_signed
                                     ? c_format(c_directive.c_str(), negative ? static_cast<long long>(0 - magnitude)
                                                                              : static_cast<long long>(magnitude))
                                     : c_format(c_directive.c_str(), static_cast<unsigned long long>(magnitude));
          mp_limb_t limb = magnitude;
          // The sign of the number is carried by the sign of the limb count, and zero has a count
          // of 0.
          mp_size_t size = magnitude == 0 ? 0 : negative ? -1 : 1;
          zorv_mpz_struct z = {1, size, &limb};
          SCOPED_TRACE(c_directive + " of " + (negative ? "-" : "") + std::to_string(magnitude));
          // %M takes the limb by value and has no place for a sign, so negative cases go through
          // %N and %Z.
          if (!negative) {
            EXPECT_EQ(zorv_format(m_directive.c_str(), limb), expected);
          }
          // Zero is passed here as one limb holding 0, while the object below has size 0; both
          // forms must print alike.
          EXPECT_EQ(zorv_format(n_directive.c_str(), &limb, negative ? mp_size_t{-1} : mp_size_t{1}), expected);
          EXPECT_EQ(zorv_format(z_directive.c_str(), &z), expected);
        }
      }
    }
}

// Limbs are stored least significant first, so {1, 0xabc} stands for 0xabc * 2^64 + 1. The size's
// absolute value is the limb count, and high zero limbs are allowed.
struct VectorCase {
  const char *format;
  std::vector<mp_limb_t> limbs;
  mp_size_t size;  // negative for a negative number
  const char *expected;
};

// Prints each case through %N and, as an integer object, through %Z.
void expect_vector_cases(const std::vector<VectorCase> &cases) {
  for (const VectorCase &c : cases) {
    SCOPED_TRACE(c.format);
    // An empty vector need not return a null pointer from data(), so null is passed explicitly to
    // pair it with size 0.
    mp_srcptr limbs = c.limbs.empty() ? nullptr : c.limbs.data();
    EXPECT_EQ(zorv_format(c.format, limbs, c.size), c.expected);
    std::string z_format = c.format;
    // The first 'N' must be the directive's letter, and each format must contain one: "%25Nx|"
    // becomes "%25Zx|".
    z_format[z_format.find('N')] = 'Z';
    // The size is copied as it stands, so %Z also meets objects with high zero limbs, such as {5,
    // 0, 0} with size 3. The cast is needed because the object's limb pointer is not const.
    zorv_mpz_struct z = {static_cast<int32_t>(c.limbs.size()), c.size, const_cast<mp_limb_t *>(limbs)};
    EXPECT_EQ(zorv_format(z_format.c_str(), &z), c.expected);
  }
}

TEST(PrintfLimbs, VectorsPrintAsOneNumber) {
  const mp_limb_t abc1[] = {1, 0xabc};
  // Limbs below the top one keep their leading zeros, giving "abc" and then 16 digits, while zero
  // prints without a sign even at size -2. In "%#025Nx" the prefix takes 2 places and the digits
  // 19, so 4 zeros fill the width. Unlike C's %u and %x, negative values keep their minus sign,
  // but '+' adds nothing to hexadecimal.
  expect_vector_cases({
      {"%Nx", {}, 0, "0"},
      {"%Nd", {0, 0}, 2, "0"},
      {"%Nx", {0, 0}, -2, "0"},
      {"%No", {0, 0, 0}, 3, "0"},
      {"%Nx", {0xfeed}, 1, "feed"},
      {"%Nx", {5, 0, 0}, 3, "5"},
      {"%Nx", {abc1[0], abc1[1]}, 2, "abc0000000000000001"},
      {"%Nx", {abc1[0], abc1[1], 0}, -3, "-abc0000000000000001"},
      {"%NX", {0xdeadbeef, 0xabc}, 2, "ABC00000000DEADBEEF"},
      {"%Nd", {0, 1}, 2, "18446744073709551616"},
      {"%Ni", {0, 1}, -2, "-18446744073709551616"},
      {"%No", {0, 1}, 2, "2000000000000000000000"},
      {"%Nd", {0, 0, 1}, 3, "340282366920938463463374607431768211456"},
      {"%Nu", {0, 0, 1}, -3, "-340282366920938463463374607431768211456"},
      // Flags, width and precision on long values.
      {"%25Nx|", {1, 0xabc}, 2, "      abc0000000000000001|"},
      {"%-25Nx|", {1, 0xabc}, 2, "abc0000000000000001      |"},
      {"%#025Nx", {1, 0xabc}, 2, "0x0000abc0000000000000001"},
      {"%#NX", {1, 0xabc}, -2, "-0XABC0000000000000001"},
      {"%.22Nx", {1, 0xabc}, 2, "000abc0000000000000001"},
      {"%+Nd", {0, 1}, 2, "+18446744073709551616"},
      {"% Nd", {0, 1}, 2, " 18446744073709551616"},
      {"%+Nx", {0, 1}, 2, "10000000000000000"},
      {"%#No", {0, 1}, 2, "02000000000000000000000"},
      {"%023Nd", {0, 1}, -2, "-0018446744073709551616"},
      // Negative values in the other bases keep their sign.
      {"%Nx", {255}, -1, "-ff"},
      {"%#Nx", {255}, -1, "-0xff"},
      {"%08Nx", {255}, -1, "-00000ff"},
      {"%#010NX", {255}, -1, "-0X00000FF"},
      {"%-8Nd|", {255}, -1, "-255    |"},
      {"%.5No", {8}, -1, "-00010"},
      {"%#No", {8}, -1, "-010"},
  });
}

// Digits come out lowest first and are inserted at the front: 10 in base 8 gives '2', then '1', so
// "12". The loop tests at its end so that zero yields "0". The base must lie between 2 and 16.
std::string u128_digits(u128 value, unsigned base) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[static_cast<unsigned>(value % base)]);
    value /= base;
  } while (value != 0);
  return digits;
}

// Two-limb values against a digit-by-digit conversion of unsigned __int128,
// including the edges of the 19-digit decimal chunks and random values.
TEST(PrintfLimbs, TwoLimbValuesMatchInt128) {
  // 10^19 is the largest power of ten that fits in 64 bits. Its square, 10^38, and 3 * 10^38 + 7
  // still fit in 128 bits, whose limit is about 3.4 * 10^38.
  const u128 ten_19 = 10000000000000000000u;
  std::vector<u128> values = {
      u128{UINT64_MAX}, u128{UINT64_MAX} + 1,   ~u128{0}, ten_19 - 1, ten_19, ten_19 + 1, ten_19 * ten_19 - 1,
      ten_19 * ten_19,  ten_19 * ten_19 * 3 + 7};
  // A fixed seed makes every run test the same sequence. It must not be zero, since xorshift would
  // then stay at zero.
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {  // xorshift64
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 500; ++i) {
    u128 value = (u128{next()} << 64) | next();
    // Shifting by 0 to 127 bits varies the length, so values that fill one limb or less occur
    // beside full two-limb ones.
    values.push_back(value >> (next() % 128));
  }
  for (u128 value : values) {
    // The size passed stays 2 even when the high limb is zero, so the formatter must skip that
    // limb.
    mp_limb_t limbs[2] = {static_cast<mp_limb_t>(value), static_cast<mp_limb_t>(value >> 64)};
    SCOPED_TRACE(u128_digits(value, 16));
    EXPECT_EQ(zorv_format("%Nd", limbs, mp_size_t{2}), u128_digits(value, 10));
    EXPECT_EQ(zorv_format("%No", limbs, mp_size_t{2}), u128_digits(value, 8));
    EXPECT_EQ(zorv_format("%Nx", limbs, mp_size_t{2}), u128_digits(value, 16));
  }
}

// 10^k as limbs, built by multiplying by powers of ten with unsigned __int128.
std::vector<mp_limb_t> power_of_ten(int k) {
  std::vector<mp_limb_t> limbs = {1};
  while (k > 0) {
    // Steps stop at 19 because 10^19 still fits in one limb; k = 20 takes a step of 19 and then
    // one of 1.
    int step = k < 19 ? k : 19;
    mp_limb_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= 10;
    mp_limb_t carry = 0;
    for (mp_limb_t &limb : limbs) {
      // This cannot overflow: the largest product plus the largest carry is (2^64 - 1) * 2^64,
      // which is below 2^128.
      u128 product = u128{limb} * factor + carry;
      limb = static_cast<mp_limb_t>(product);
      carry = static_cast<mp_limb_t>(product >> 64);
    }
    // A limb is added for a nonzero carry alone, so the top limb of the result is never zero.
    if (carry != 0) limbs.push_back(carry);
    k -= step;
  }
  return limbs;
}

// The test looks at each limb's value before the decrement: a zero limb wraps to all ones and
// passes the borrow on, and the first nonzero limb ends it. {0, 1} becomes {2^64 - 1, 0}. The
// argument is a copy, so the caller's power is unchanged, and it must not be zero.
std::vector<mp_limb_t> minus_one(std::vector<mp_limb_t> limbs) {
  for (mp_limb_t &limb : limbs)
    if (limb-- != 0) break;
  return limbs;
}

// 10^k prints as 1 and k zeros (every chunk zero-padded), 10^k - 1 as k
// nines (every chunk full); the largest case is about 12000 limbs.
TEST(PrintfLimbs, PowersOfTenInDecimal) {
  for (int k : {19, 20, 38, 40, 57, 100, 1000, 230000}) {
    SCOPED_TRACE("10^" + std::to_string(k));
    std::vector<mp_limb_t> power = power_of_ten(k);
    std::vector<mp_limb_t> nines = minus_one(power);
    // One size serves both numbers: for k above 0, 10^k is not a power of two, so subtracting 1
    // cannot empty its top limb.
    mp_size_t size = static_cast<mp_size_t>(power.size());
    zorv_mpz_struct z = {size, -size, power.data()};
    EXPECT_EQ(zorv_format("%Zd", &z), "-1" + std::string(static_cast<size_t>(k), '0'));
    EXPECT_EQ(zorv_format("%Nd", nines.data(), size), std::string(static_cast<size_t>(k), '9'));
  }
}

// Counting memory functions: printing must not use the installed ones.
size_t library_allocations = 0;
// All three functions raise the same counter and forward to the C library, so a release through
// them is noticed as well as an allocation.
void *counting_allocate(size_t size) {
  ++library_allocations;
  return std::malloc(size);
}
void *counting_reallocate(void *ptr, size_t, size_t new_size) {
  ++library_allocations;
  return std::realloc(ptr, new_size);
}
void counting_free(void *ptr, size_t) {
  ++library_allocations;
  std::free(ptr);
}

TEST(PrintfLimbs, ScratchDoesNotComeFromInstalledMemoryFunctions) {
  std::vector<mp_limb_t> power = power_of_ten(2000);
  zorv_mpz_struct z = {static_cast<int32_t>(power.size()), static_cast<int32_t>(power.size()), power.data()};
  __zorv_set_memory_functions(counting_allocate, counting_reallocate, counting_free);
  // Reset after installation, so that the count covers the printing below. The strings zorv_format
  // builds use the standard allocator and do not add to it.
  library_allocations = 0;
  std::string text = zorv_format("%Zd %Nx %No %f", &z, power.data(), mp_size_t{4}, power.data(), mp_size_t{4}, 1e300);
  __zorv_set_memory_functions(nullptr, nullptr, nullptr);
  EXPECT_EQ(library_allocations, 0u);
  std::string expected(2001, '0');
  expected[0] = '1';
  // 10^2000 takes 2001 characters. The text of the other directives is not compared; they are
  // there for the allocation count.
  EXPECT_EQ(text.substr(0, 2001), expected);
}

// Reads back everything written to a temporary stream.
std::string contents(FILE *stream) {
  // C requires a repositioning or flush between writing and reading the same stream, and rewind
  // provides it.
  std::rewind(stream);
  std::string text;
  // The result stays an int until it has been compared, so a byte of 0xff is not mistaken for EOF.
  for (int c; (c = std::fgetc(stream)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(PrintfStream, OutputInterleavesWithTheCLibrary) {
  FILE *stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  // Buffering must be set before any other operation on the stream. Without a buffer, output from
  // either library reaches the file in call order.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  mp_limb_t limbs[] = {1, 0xabc};
  std::fputs("<", stream);
  // The count covers this call's own text: "5|" is 2, the digits 19 and the last bar 1, without
  // the "<" already written.
  EXPECT_EQ(__zorv_fprintf(stream, "%d|%Nx|", 5, limbs, mp_size_t{2}), 22);
  std::fprintf(stream, "c");
  EXPECT_EQ(__zorv_fprintf(stream, "%s", ""), 0);
  EXPECT_EQ(__zorv_fprintf(stream, "%5Mx>", mp_limb_t{0x1f}), 6);
  EXPECT_EQ(contents(stream), "<5|abc0000000000000001|c   1f>");
  std::fclose(stream);
}

// The lines that the check writes when a case fails.
TEST(PrintfStream, CheckDumpLines) {
  FILE *stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::setvbuf(stream, nullptr, _IONBF, 0);
  const mp_limb_t op1[] = {0x0123456789abcdef, 0x7};
  const mp_limb_t res[] = {0, 0, 0};
  // The low limb keeps its leading 0 after the 7, giving 17 digits; with "op1=" and the newline
  // that makes 22.
  EXPECT_EQ(__zorv_fprintf(stream, "op1=%Nx\n", op1, mp_size_t{2}), 22);
  // Three zero limbs print as a single 0, so the count is 4 + 1 + 1 = 6.
  EXPECT_EQ(__zorv_fprintf(stream, "res=%Nx\n", res, mp_size_t{3}), 6);
  EXPECT_EQ(__zorv_fprintf(stream, "u = %Mx, v = %Mx\n", mp_limb_t{0x7fffffffffffffff}, mp_limb_t{0}), 28);
  EXPECT_EQ(contents(stream), "op1=70123456789abcdef\nres=0\nu = 7fffffffffffffff, v = 0\n");
  std::fclose(stream);
}

TEST(PrintfStream, PrintfWritesToStandardOutput) {
  mp_limb_t limb = 16;
  zorv_mpz_struct seed = {1, 1, &limb};
  testing::internal::CaptureStdout();
  int count = __zorv_printf("Re-seeding with ZORV_CHECK_RANDOMIZE=%Zd\n", &seed);
  // Output may still sit in the stdout buffer, and it must be flushed before the captured text is
  // read.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Re-seeding with ZORV_CHECK_RANDOMIZE=16\n");
  EXPECT_EQ(count, 40);
}

TEST(PrintfStream, OutputErrorReturnsMinusOne) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "zorv_printf_test_read_only.txt";
  // The file must exist for the read-only open below to succeed.
  std::fclose(std::fopen(path.string().c_str(), "w"));
  FILE *stream = std::fopen(path.string().c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // Without a buffer the failed write is reported during the call itself instead of at a later
  // flush.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  EXPECT_EQ(__zorv_fprintf(stream, "text %Mx", mp_limb_t{1}), -1);
  std::fclose(stream);
  // Removal comes after fclose because Windows refuses to delete a file that is still open this
  // way.
  std::filesystem::remove(path);
}

}  // namespace
