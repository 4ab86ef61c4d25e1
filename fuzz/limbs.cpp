// Fuzzes the library's exported limb routines against the reference
// arithmetic.  The input chooses a routine and one case within its contract;
// the checks' shared layer (check/limb_checks.h) runs it with guard limbs
// and in every overlap that the routine allows, and on a disagreement
// writes the checks' dump ("Bad result from <routine>") and aborts, so a
// crash file reads like a failing check.
//
// ZORV_FUZZ_ROUTINES=<name>,<name>,... (names without their prefix, as
// below) fuzzes those routines alone.
//
// Input: byte 0 chooses the routine (modulo 18), then come its fields in
// this order:
//    0 addaddmul_1msb0  n, u, v, op1, op2
//    1 add_n            n, s1, s2
//    2 sub_n            n, s1, s2
//    3 add_1            n, s2 (limb), s1
//    4 sub_1            n, s2 (limb), s1
//    5 mul_1            n, u, distance, ap
//    6 addmul_1         n, v, rp, bp
//    7 lshift           n, cnt, distance, sp
//    8 rshift           n, cnt, distance, sp
//    9 cmp              n, x, y
//   10 zero_p           n, p
//   11 copyi            n, distance, sp
//   12 mod_1            n, d, ap
//   13 sbpi1_bdiv_q     nn, dn, np, dp
//   14-17 toom22_mul, toom33_mul, toom44_mul, toom6h_mul   s, t, ap, bp
// - A size is a byte, 0 to 255 limbs, raised to 1 for a routine that needs
//   a limb (n of all but cmp, zero_p, copyi and mod_1; dn).
// - A Toom size is read as the routine splits it into k pieces (2, 3, 4 or
//   6): a byte s, the size of the pieces, and a byte t modulo k, the limbs
//   that the top piece is short of s; n = k·s - t, or 0 for s = 0.  So the
//   piece sizes at which the library changes its method (the thresholds of
//   zorv/tuning.h) and the sizes too short to split are each one byte away,
//   and n goes up to 255·k limbs (1530 for toom6h_mul: past the sizes at
//   which its pieces, and the evaluated pieces a limb longer, reach the
//   6-way threshold).
// - A count is a byte modulo 64, 0 read as 1; a distance is 1 plus a byte
//   modulo n (1 for n = 0).
// - A vector of n limbs is a sequence of runs that fill it from the bottom.
//   A run is a header byte whose high four bits are its length (1 to 15
//   limbs, cut at the vector's end; 0 for the rest of the vector) and whose
//   low four bits its kind (RunKind below): each limb of the run is
//     0 zero               1 all ones (2^64 - 1)     2 one
//     3 2^63               4 2^63 - 1                 5 2^64 - 2
//     6 2^(k mod 64)       7 2^(k mod 65) - 1         8 b
//     9 2^64 - 1 - b      10 eight bytes, one value for the whole run
//    11 eight bytes of its own                       12 pseudo-random
//    13 pseudo-random in runs of ones and zeros     14 the previous
//    operand's limb at the same place                15 its complement
//   where k and b are a byte after the header, and 10 and 11 take their
//   bytes lowest first; 12 and 13 are drawn from a seed byte after the
//   header and the limb's place.  The previous operand is the vector
//   decoded before this one (none, all zeros, for the first).
// - A limb (u, v, d, the s2 of add_1 and sub_1) is a vector of one limb.
//   The fused routine takes u and v below 2^63: their top bit is cleared.
//   A divisor d of zero is read as 1, and dp[0] is made odd.
// Bytes past the end of the input read as zeros, so an input that stops
// early leaves the rest of its vectors zero.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "check/limb_checks.h"
#include "fuzz/fuzz.h"
#include "zorv/tuning.h"

namespace {

enum RunKind : uint8_t {
  ZERO,
  ALL_ONES,
  ONE,
  TOP_BIT,
  BELOW_TOP_BIT,
  ALL_ONES_BUT_LOWEST,
  POWER,
  POWER_LESS_ONE,
  SMALL,
  ALL_ONES_LESS_SMALL,
  RAW_REPEATED,
  RAW_EACH,
  RANDOM,
  RANDOM_BIT_RUNS,
  PREVIOUS,
  PREVIOUS_COMPLEMENT
};

constexpr mp_limb_t ALL_ONES_LIMB = ~mp_limb_t{0};
constexpr mp_limb_t TOP_BIT_LIMB = mp_limb_t{1} << 63;

using Limbs = std::vector<mp_limb_t>;

mp_size_t take_size(FuzzInput &in, mp_size_t least) { return std::max(mp_size_t{take_byte(in)}, least); }

// n = pieces·s - t from a byte s and a byte t modulo pieces (0 for s = 0):
// every n from 0 to 255·pieces, with the piece size one byte of its own,
// which reaches past both of the library's thresholds.
static_assert(zorv::KARATSUBA_THRESHOLD < 255 && zorv::TOOM6_THRESHOLD < 255);
mp_size_t take_toom_size(FuzzInput &in, mp_size_t pieces) {
  const mp_size_t piece = take_byte(in);
  const mp_size_t short_of_pieces = take_byte(in) % pieces;
  return piece == 0 ? 0 : pieces * piece - short_of_pieces;
}

uint32_t take_count(FuzzInput &in) {
  const uint32_t cnt = take_byte(in) % 64;
  return cnt == 0 ? 1 : cnt;
}

mp_size_t take_distance(FuzzInput &in, mp_size_t n) { return 1 + take_byte(in) % std::max(n, mp_size_t{1}); }

// Bits that flip where three pseudo-random limbs all have a one: runs of
// eight bits on average.  key has its two lowest bits clear.
mp_limb_t bit_runs(uint64_t key) {
  mp_limb_t bits = check_hash(key) & check_hash(key + 1) & check_hash(key + 2);
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

// The limb of a run of the given kind at place i of its vector; value is
// the byte or the eight bytes that the header brought, previous the
// previous operand's limb at place i.
mp_limb_t run_limb(RunKind kind, uint64_t value, mp_size_t i, mp_limb_t previous) {
  const uint64_t key = value << 32 | static_cast<uint64_t>(i) << 2;
  switch (kind) {
    case ZERO: return 0;
    case ALL_ONES: return ALL_ONES_LIMB;
    case ONE: return 1;
    case TOP_BIT: return TOP_BIT_LIMB;
    case BELOW_TOP_BIT: return TOP_BIT_LIMB - 1;
    case ALL_ONES_BUT_LOWEST: return ALL_ONES_LIMB - 1;
    case POWER: return mp_limb_t{1} << (value % 64);
    case POWER_LESS_ONE: return value % 65 == 64 ? ALL_ONES_LIMB : (mp_limb_t{1} << (value % 65)) - 1;
    case SMALL:
    case RAW_REPEATED:
    case RAW_EACH: return value;
    case ALL_ONES_LESS_SMALL: return ALL_ONES_LIMB - value;
    case RANDOM: return check_hash(key);
    case RANDOM_BIT_RUNS: return bit_runs(key);
    case PREVIOUS: return previous;
    case PREVIOUS_COMPLEMENT: return ~previous;
  }
  return 0;
}

// A vector of n limbs as the input's runs describe it (see the top of the
// file), at least one limb long so that its data is never null.
Limbs take_vector(FuzzInput &in, mp_size_t n, const Limbs &previous) {
  Limbs limbs(std::max(n, mp_size_t{1}));
  mp_size_t i = 0;
  while (i < n) {
    const uint8_t header = take_byte(in);
    const auto kind = static_cast<RunKind>(header & 15);
    const mp_size_t end = header >> 4 == 0 ? n : std::min(n, i + (header >> 4));
    uint64_t value = 0;
    if (kind == RAW_REPEATED)
      value = take_unsigned(in, 8);
    else if (kind == POWER || kind == POWER_LESS_ONE || kind == SMALL || kind == ALL_ONES_LESS_SMALL ||
             kind == RANDOM || kind == RANDOM_BIT_RUNS)
      value = take_byte(in);
    for (; i < end; i++) {
      if (kind == RAW_EACH) value = take_unsigned(in, 8);
      limbs[i] = run_limb(kind, value, i, static_cast<size_t>(i) < previous.size() ? previous[i] : 0);
    }
  }
  return limbs;
}

mp_limb_t take_limb(FuzzInput &in) { return take_vector(in, 1, {})[0]; }

// The two operands of a routine of two vectors of n limbs.
struct Pair {
  Limbs first, second;
};

Pair take_pair(FuzzInput &in, mp_size_t n) {
  Limbs first = take_vector(in, n, {});
  Limbs second = take_vector(in, n, first);
  return {std::move(first), std::move(second)};
}

// Two vectors of n limbs, the second decoded after the first.
void fuzz_pair(FuzzInput &in, mp_size_t n, bool (*check)(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n)) {
  const Pair operands = take_pair(in, n);
  check(0, operands.first.data(), operands.second.data(), n);
}

void fuzz_shift(FuzzInput &in,
                bool (*check)(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance)) {
  const mp_size_t n = take_size(in, 1);
  const uint32_t cnt = take_count(in);
  const mp_size_t distance = take_distance(in, n);
  check(0, take_vector(in, n, {}).data(), n, cnt, distance);
}

void fuzz_vector_and_limb(FuzzInput &in, bool (*check)(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2)) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t s2 = take_limb(in);
  check(0, take_vector(in, n, {}).data(), n, s2);
}

void fuzz_addaddmul_1msb0(FuzzInput &in) {
  constexpr mp_limb_t BELOW_2_63 = TOP_BIT_LIMB - 1;
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t u = take_limb(in) & BELOW_2_63;
  const mp_limb_t v = take_limb(in) & BELOW_2_63;
  const Pair operands = take_pair(in, n);
  check_addaddmul_1msb0(0, operands.first.data(), operands.second.data(), n, u, v);
}

void fuzz_mul_1(FuzzInput &in) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t u = take_limb(in);
  const mp_size_t distance = take_distance(in, n);
  check_mul_1(0, take_vector(in, n, {}).data(), n, u, distance);
}

void fuzz_addmul_1(FuzzInput &in) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t v = take_limb(in);
  const Pair operands = take_pair(in, n);
  check_addmul_1(0, operands.first.data(), operands.second.data(), n, v);
}

void fuzz_zero_p(FuzzInput &in) {
  const mp_size_t n = take_size(in, 0);
  check_zero_p(0, take_vector(in, n, {}).data(), n);
}

void fuzz_copyi(FuzzInput &in) {
  const mp_size_t n = take_size(in, 0);
  const mp_size_t distance = take_distance(in, n);
  check_copyi(0, take_vector(in, n, {}).data(), n, distance);
}

void fuzz_mod_1(FuzzInput &in) {
  const mp_size_t n = take_size(in, 0);
  const mp_limb_t d = take_limb(in);
  check_mod_1(0, take_vector(in, n, {}).data(), n, d == 0 ? 1 : d);
}

void fuzz_sbpi1_bdiv_q(FuzzInput &in) {
  const mp_size_t nn = take_size(in, 0);
  const mp_size_t dn = take_size(in, 1);
  const Limbs np = take_vector(in, nn, {});
  Limbs dp = take_vector(in, dn, np);
  dp[0] |= 1;
  check_sbpi1_bdiv_q(0, np.data(), nn, dp.data(), dn);
}

struct FuzzedRoutine {
  const char *name;
  void (*fuzz)(FuzzInput &in);
};

// In the order of the routine byte (see the top of the file).
constexpr FuzzedRoutine ROUTINES[] = {
    {"addaddmul_1msb0", fuzz_addaddmul_1msb0},
    {"add_n", [](FuzzInput &in) { fuzz_pair(in, take_size(in, 1), check_add_n); }},
    {"sub_n", [](FuzzInput &in) { fuzz_pair(in, take_size(in, 1), check_sub_n); }},
    {"add_1", [](FuzzInput &in) { fuzz_vector_and_limb(in, check_add_1); }},
    {"sub_1", [](FuzzInput &in) { fuzz_vector_and_limb(in, check_sub_1); }},
    {"mul_1", fuzz_mul_1},
    {"addmul_1", fuzz_addmul_1},
    {"lshift", [](FuzzInput &in) { fuzz_shift(in, check_lshift); }},
    {"rshift", [](FuzzInput &in) { fuzz_shift(in, check_rshift); }},
    {"cmp", [](FuzzInput &in) { fuzz_pair(in, take_size(in, 0), check_cmp); }},
    {"zero_p", fuzz_zero_p},
    {"copyi", fuzz_copyi},
    {"mod_1", fuzz_mod_1},
    {"sbpi1_bdiv_q", fuzz_sbpi1_bdiv_q},
    {"toom22_mul", [](FuzzInput &in) { fuzz_pair(in, take_toom_size(in, 2), check_toom22_mul); }},
    {"toom33_mul", [](FuzzInput &in) { fuzz_pair(in, take_toom_size(in, 3), check_toom33_mul); }},
    {"toom44_mul", [](FuzzInput &in) { fuzz_pair(in, take_toom_size(in, 4), check_toom44_mul); }},
    {"toom6h_mul", [](FuzzInput &in) { fuzz_pair(in, take_toom_size(in, 6), check_toom6h_mul); }},
};
constexpr size_t ROUTINE_COUNT = std::size(ROUTINES);

// The routines to fuzz, indexed as ROUTINES: all of them, or those that
// ZORV_FUZZ_ROUTINES names.
bool fuzzed[ROUTINE_COUNT];

}  // namespace

// ZORV_FUZZ_ROUTINES, when set, is a list of routine names (without their
// prefix) separated by commas: inputs for the other routines are then
// rejected, so that the fuzzer spends its time on the routines named, and
// a routine that other routines of the library call (cmp, add_n, ...) is
// fuzzed alone.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *names = std::getenv("ZORV_FUZZ_ROUTINES");
  if (names == nullptr) {
    std::fill(std::begin(fuzzed), std::end(fuzzed), true);
    return 0;
  }
  std::string_view rest = names;
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    const auto routine =
        std::find_if(std::begin(ROUTINES), std::end(ROUTINES), [&](const FuzzedRoutine &r) { return name == r.name; });
    if (routine == std::end(ROUTINES)) {
      std::fprintf(stderr, "fuzz-limbs: ZORV_FUZZ_ROUTINES names no limb routine: ");
      print_quoted(stderr, name);
      std::fprintf(stderr, "\n");
      std::exit(1);
    }
    fuzzed[routine - std::begin(ROUTINES)] = true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in{data, size};
  const size_t routine = take_byte(in) % ROUTINE_COUNT;
  if (!fuzzed[routine]) return -1;  // not kept in the corpus
  ROUTINES[routine].fuzz(in);
  return 0;
}
