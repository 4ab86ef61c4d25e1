// The pieces of a fuzz input's case: sizes, counts, distances, limbs and
// vectors in runs (the format is at the top of check/decode.h).
#include "check/decode.h"

#include <algorithm>

#include "check/draws.h"
#include "check/limb_checks.h"
#include "refmpn/refmpn.h"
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
    case ALL_ONES: return REFMPN_LIMB_MAX;
    case ONE: return 1;
    case TOP_BIT: return REFMPN_LIMB_HIGHBIT;
    case BELOW_TOP_BIT: return REFMPN_LIMB_HIGHBIT - 1;
    case ALL_ONES_BUT_LOWEST: return REFMPN_LIMB_MAX - 1;
    case POWER: return mp_limb_t{1} << (value % 64);
    case POWER_LESS_ONE: return value % 65 == 64 ? REFMPN_LIMB_MAX : (mp_limb_t{1} << (value % 65)) - 1;
    case SMALL:
    case RAW_REPEATED:
    case RAW_EACH: return value;
    case ALL_ONES_LESS_SMALL: return REFMPN_LIMB_MAX - value;
    case RANDOM: return check_hash(key);
    case RANDOM_BIT_RUNS: return bit_runs(key);
    case PREVIOUS: return previous;
    case PREVIOUS_COMPLEMENT: return ~previous;
  }
  return 0;
}

// The n limbs of a vector as the input's runs describe them, into out.
void take_runs(FuzzInput &in, mp_ptr out, mp_size_t n, std::span<const mp_limb_t> previous) {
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
      out[i] = run_limb(kind, value, i, static_cast<size_t>(i) < previous.size() ? previous[i] : 0);
    }
  }
}

}  // namespace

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

std::span<mp_limb_t> take_vector(FuzzInput &in, int slot, mp_size_t n, std::span<const mp_limb_t> previous) {
  const mp_ptr limbs = case_vector(slot, n);
  take_runs(in, limbs, n, previous);
  return {limbs, static_cast<size_t>(n)};
}

mp_limb_t take_limb(FuzzInput &in) {
  mp_limb_t limb;
  take_runs(in, &limb, 1, {});
  return limb;
}
