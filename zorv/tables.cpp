// Read-only tables: the radix constants of bases 2 to 256 and the inverses
// of the odd bytes.  Both are computed at compile time with exact integer
// arithmetic; nothing is computed when the library runs.
//
// Entry b of __zorvn_bases:
//   chars_per_limb  the largest c with b^c <= 2^64: the number of base-b
//                   digits that always fit in a limb.
//   logb2           floor(2^64·log 2 / log b), so that a number of t bits has
//                   at most floor((logb2 + 1)·t / 2^64) + 1 digits in base b.
//                   For b = 2, where the value would be 2^64, it is 2^64 - 1.
//   log2b           ceil(2^56·log2 b): with 8 integer bits, an upper bound
//                   for the bits per digit, so that d digits need at most
//                   floor(d·log2b / 2^56) + 1 bits.
//   bits_per_digit  log2 b for a power of two, 0 for any other base.
//   big_base        b^chars_per_limb modulo 2^64 (0 when it equals 2^64).
// Entries 0 and 1 are all zero.
//
// For a base that is not a power of two, log2 b is irrational.  It is the
// sum of the exponent of 2 in b and of log2 p over the odd prime factors p of
// b.  The binary fraction of each log2 p is produced bit by bit by repeated
// squaring (x in [1, 2); x² >= 2 gives a 1 bit and x²/2 continues), on
// fixed-point lower and upper bounds of x.  Each bit is taken only when both
// bounds agree on it, so the bits are exact truncations, and the sum is known
// within one unit per term.  The table fails to compile if the bounds ever
// disagree on a bit, or if the interval obtained does not decide logb2 and
// log2b.
#include <bit>
#include <cstdint>

#include "internal.h"

namespace {

using zorv::u128;

// Fixed-point numbers with FIXED_WORDS·64 fraction bits, held in FIXED_WORDS
// + 1 words (least significant first) for values below 4.  With a
// word-aligned point, scaling a square back is a move of whole words.
// (Plain arrays rather than std::array: every operator[] call costs the
// compiler's constant evaluator dearly.)
constexpr int FIXED_WORDS = 3;
struct Fixed {
  uint64_t w[FIXED_WORDS + 1];
};

// floor(x² / 2^(64·FIXED_WORDS)), or the ceiling when round_up is set, for
// x below 2^(64·FIXED_WORDS + 2).
constexpr Fixed fixed_square(const Fixed &x, bool round_up) {
  // The products x[i]·x[j] for i < j once, doubled, then the squares.
  uint64_t square[2 * (FIXED_WORDS + 1)] = {};
  for (int i = 0; i < FIXED_WORDS; i++) {
    uint64_t carry = 0;
    for (int j = i + 1; j <= FIXED_WORDS; j++) {
      const u128 t = static_cast<u128>(x.w[i]) * x.w[j] + square[i + j] + carry;
      square[i + j] = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
    square[i + FIXED_WORDS + 1] = carry;
  }
  uint64_t top_bit = 0;
  for (int i = 0; i < 2 * (FIXED_WORDS + 1); i++) {
    const uint64_t word = square[i];
    square[i] = (word << 1) | top_bit;
    top_bit = word >> 63;
  }
  u128 sum = 0;
  for (int i = 0; i <= FIXED_WORDS; i++) {
    const u128 diagonal = static_cast<u128>(x.w[i]) * x.w[i];
    sum += static_cast<u128>(square[2 * i]) + static_cast<uint64_t>(diagonal);
    square[2 * i] = static_cast<uint64_t>(sum);
    sum = (sum >> 64) + square[2 * i + 1] + static_cast<uint64_t>(diagonal >> 64);
    square[2 * i + 1] = static_cast<uint64_t>(sum);
    sum >>= 64;
  }
  bool inexact = false;
  for (int i = 0; i < FIXED_WORDS; i++) inexact |= square[i] != 0;
  Fixed r{};
  u128 carry = round_up && inexact ? 1 : 0;
  for (int i = 0; i <= FIXED_WORDS; i++) {
    carry += square[i + FIXED_WORDS];
    r.w[i] = static_cast<uint64_t>(carry);
    carry >>= 64;
  }
  return r;
}

// floor(x / 2), or the ceiling when round_up is set.
constexpr Fixed fixed_half(const Fixed &x, bool round_up) {
  Fixed r{};
  for (int i = 0; i < FIXED_WORDS; i++) r.w[i] = (x.w[i] >> 1) | (x.w[i + 1] << 63);
  r.w[FIXED_WORDS] = x.w[FIXED_WORDS] >> 1;
  if (round_up && (x.w[0] & 1) != 0) {
    for (int i = 0; i <= FIXED_WORDS && ++r.w[i] == 0; i++) {
    }
  }
  return r;
}

// x >= 2
constexpr bool fixed_at_least_two(const Fixed &x) { return x.w[FIXED_WORDS] >= 2; }

// Bits of log2 b obtained.  The distance between the bounds grows by less
// than a factor 3 per squaring (plus a unit of rounding), so after LOG_BITS
// steps it is below 2^(1.6·LOG_BITS + 2) units of 2^(-64·FIXED_WORDS): a
// relative 2^-30 of x.
constexpr unsigned LOG_BITS = 100;
static_assert(16 * LOG_BITS / 10 + 2 + 30 <= 64 * FIXED_WORDS);

struct Log2 {
  u128 scaled;  // floor(2^LOG_BITS·log2 base)
  bool exact;   // every bit was decided
};

constexpr Log2 log2_scaled(unsigned base) {
  const unsigned integer_part = static_cast<unsigned>(std::bit_width(base)) - 1;
  // x = base / 2^integer_part in [1, 2), exactly: base has at most 9 bits.
  Fixed low{};
  low.w[FIXED_WORDS - 1] = static_cast<uint64_t>(base) << (64 - integer_part);
  low.w[FIXED_WORDS] = base >> integer_part;
  Fixed high = low;
  u128 bits = integer_part;
  for (unsigned k = 0; k < LOG_BITS; k++) {
    low = fixed_square(low, false);
    high = fixed_square(high, true);
    bits <<= 1;
    if (fixed_at_least_two(low)) {
      bits |= 1;
      low = fixed_half(low, false);
      high = fixed_half(high, true);
    } else if (fixed_at_least_two(high)) {
      return {bits, false};
    }
  }
  return {bits, true};
}

// floor(2^(64 + LOG_BITS) / divisor) when it fits in 64 bits, bit by bit:
// the largest q with q·divisor <= 2^(64 + LOG_BITS).
constexpr uint64_t quotient_of_power(u128 divisor) {
  static_assert(64 + LOG_BITS < 192);
  auto product_fits = [&](uint64_t q) {
    // q·divisor as three words: low, middle and top.
    const u128 low_part = static_cast<u128>(q) * static_cast<uint64_t>(divisor);
    const u128 high_part = static_cast<u128>(q) * static_cast<uint64_t>(divisor >> 64) + (low_part >> 64);
    const uint64_t words[3] = {static_cast<uint64_t>(low_part), static_cast<uint64_t>(high_part),
                               static_cast<uint64_t>(high_part >> 64)};
    const unsigned word = (64 + LOG_BITS) / 64, bit = (64 + LOG_BITS) % 64;
    // Compare with 2^(64 + LOG_BITS): at most when every higher bit is 0 and,
    // at the power's own bit, nothing lies below it.
    for (unsigned i = 2; i > word; i--) {
      if (words[i] != 0) return false;
    }
    const uint64_t at = words[word] >> bit, below_mask = (uint64_t{1} << bit) - 1;
    if (at > 1) return false;
    if (at == 0) return true;
    bool below = (words[word] & below_mask) != 0;
    for (unsigned i = 0; i < word; i++) below |= words[i] != 0;
    return !below;
  };
  uint64_t q = 0;
  for (int bit = 63; bit >= 0; bit--) {
    const uint64_t trial = q | (uint64_t{1} << bit);
    if (product_fits(trial)) q = trial;
  }
  return q;
}

// log2 p for the odd primes p below 256, at index p / 2 (other entries
// unused), computed once for the whole table.
constexpr bool is_odd_prime(unsigned p) {
  if (p < 3 || p % 2 == 0) return false;
  for (unsigned d = 3; d * d <= p; d += 2) {
    if (p % d == 0) return false;
  }
  return true;
}

struct PrimeLogs {
  Log2 of_half[128];
};

constexpr PrimeLogs compute_prime_logs() {
  PrimeLogs logs{};
  for (unsigned p = 3; p < 256; p += 2) {
    if (is_odd_prime(p)) logs.of_half[p / 2] = log2_scaled(p);
  }
  return logs;
}

constexpr PrimeLogs PRIME_LOGS = compute_prime_logs();

struct BasesEntry {
  zorv_bases_entry entry;
  bool exact;
};

constexpr BasesEntry compute_bases_entry(unsigned base) {
  zorv_bases_entry e{};
  if (base < 2) return {e, true};
  // Digits per limb and their power, in 128-bit arithmetic.
  const u128 limit = static_cast<u128>(1) << 64;
  u128 power = 1;
  while (power * base <= limit) {
    power *= base;
    e.chars_per_limb++;
  }
  e.big_base = static_cast<uint64_t>(power);

  if ((base & (base - 1)) == 0) {
    const unsigned bits = static_cast<unsigned>(std::countr_zero(base));
    e.bits_per_digit = bits;
    e.logb2 = bits == 1 ? zorv::LIMB_MAX : static_cast<uint64_t>(limit / bits);
    e.log2b = static_cast<uint64_t>(bits) << 56;
    return {e, true};
  }
  // log2 b is the power of two in b plus log2 p for each odd prime factor p
  // (with multiplicity), each known to LOG_BITS truncated fraction bits.  All
  // of these logarithms are irrational, so log2 b·2^LOG_BITS lies strictly
  // between scaled and scaled + terms.
  const unsigned twos = static_cast<unsigned>(std::countr_zero(base));
  unsigned rest = base >> twos;
  u128 scaled = static_cast<u128>(twos) << LOG_BITS;
  unsigned terms = 0;
  bool exact = true;
  for (unsigned p = 3; rest > 1; p += 2) {
    for (; rest % p == 0; rest /= p) {
      const Log2 term = PRIME_LOGS.of_half[p / 2];
      scaled += term.scaled;
      exact &= term.exact;
      terms++;
    }
  }
  e.logb2 = quotient_of_power(scaled + terms);
  exact &= e.logb2 == quotient_of_power(scaled);
  // The ceiling of the value at 56 fraction bits is that of the lower end
  // plus one, unless a multiple of 2^(LOG_BITS - 56) lies in the interval.
  constexpr unsigned dropped = LOG_BITS - 56;
  const u128 ceiling = (scaled >> dropped) + 1;
  e.log2b = static_cast<uint64_t>(ceiling);
  exact &= scaled + terms <= ceiling << dropped;
  return {e, exact};
}

constexpr zorv_bases_entry bases_entry(unsigned base) {
  const BasesEntry computed = compute_bases_entry(base);
  // Not a constant expression, so a table entry that is not exact fails to
  // compile.
  if (!computed.exact) zorv::assert_fail(__FILE__, __LINE__, "bases entry not decided");
  return computed.entry;
}

// 1/a mod 256 for an odd a: a is its own inverse modulo 8, and each Newton
// step doubles the correct low bits.
constexpr unsigned char binvert_byte(unsigned a) {
  unsigned inv = a;
  for (int i = 0; i < 2; i++) inv = inv * (2 - a * inv) & 0xFF;
  return static_cast<unsigned char>(inv);
}

}  // namespace

#define ZORV_BASES_8(b)                                                                                               \
  bases_entry(b), bases_entry(b + 1), bases_entry(b + 2), bases_entry(b + 3), bases_entry(b + 4), bases_entry(b + 5), \
      bases_entry(b + 6), bases_entry(b + 7)
#define ZORV_BASES_32(b) ZORV_BASES_8(b), ZORV_BASES_8(b + 8), ZORV_BASES_8(b + 16), ZORV_BASES_8(b + 24)
#define ZORV_BINVERT_8(i)                                                                                     \
  binvert_byte(2 * (i) + 1), binvert_byte(2 * (i) + 3), binvert_byte(2 * (i) + 5), binvert_byte(2 * (i) + 7), \
      binvert_byte(2 * (i) + 9), binvert_byte(2 * (i) + 11), binvert_byte(2 * (i) + 13), binvert_byte(2 * (i) + 15)
#define ZORV_BINVERT_32(i) ZORV_BINVERT_8(i), ZORV_BINVERT_8(i + 8), ZORV_BINVERT_8(i + 16), ZORV_BINVERT_8(i + 24)

extern "C" {

constinit const zorv_bases_entry __zorvn_bases[257] = {
    ZORV_BASES_32(0),   ZORV_BASES_32(32),  ZORV_BASES_32(64),  ZORV_BASES_32(96), ZORV_BASES_32(128),
    ZORV_BASES_32(160), ZORV_BASES_32(192), ZORV_BASES_32(224), bases_entry(256),
};

constinit const unsigned char __zorv_binvert_limb_table[128] = {
    ZORV_BINVERT_32(0),
    ZORV_BINVERT_32(32),
    ZORV_BINVERT_32(64),
    ZORV_BINVERT_32(96),
};

}  // extern "C"

#undef ZORV_BASES_8
#undef ZORV_BASES_32
#undef ZORV_BINVERT_8
#undef ZORV_BINVERT_32
