// Random limb vectors in long runs of ones and zeros.
#include <bit>

#include "random.h"

namespace {

// RUN_EXPONENTS.t[w][x] = x mod (w + 1): the exponent t of a run drawn with
// x in 0 to 63 when bits has bit width w (0 to 64).  A table, as a division
// would stand in the path from each run to the next.
constexpr uint32_t MAX_WIDTH = 64;
struct RunExponents {
  uint8_t t[MAX_WIDTH + 1][64];
};
constexpr RunExponents make_run_exponents() {
  RunExponents table{};
  for (uint32_t w = 0; w <= MAX_WIDTH; w++)
    for (uint32_t x = 0; x < 64; x++) table.t[w][x] = static_cast<uint8_t>(x % (w + 1));
  return table;
}
constexpr RunExponents RUN_EXPONENTS = make_run_exponents();

// The runs from the top down, each from 64 bits that draw() returns.  Below
// the bottom of each run the bits flip, so the value is the XOR of 2^b - 1
// over the runs' bottoms b (and over b = bits when the top run is ones).
// Walking down, each limb is written once: the level of the bits below the
// bottoms so far (0 or all ones), XORed with the masks of the bottoms within
// the limb.
template <typename Draw>
void fill_runs(mp_ptr rp, uint64_t bits, bool top_ones, Draw draw) {
  const uint8_t *exponents = RUN_EXPONENTS.t[std::bit_width(bits)];
  mp_size_t limb = zorv::limbs_for_bits(bits) - 1;
  mp_limb_t level = top_ones ? zorv::LIMB_MAX : 0;
  mp_limb_t value = level >> (ZORV_LIMB_BITS - 1 - (bits - 1) % ZORV_LIMB_BITS);
  for (uint64_t top = bits; top > 0;) {
    const mp_limb_t r = draw();
    const uint32_t t = exponents[r & 0x3f];
    const uint64_t length = 1 + ((r >> 6) & ((mp_limb_t{1} << t) - 1));
    top = length >= top ? 0 : top - length;
    const auto bottom_limb = static_cast<mp_size_t>(top / ZORV_LIMB_BITS);
    if (bottom_limb < limb) {
      rp[limb] = value;
      for (mp_size_t i = limb - 1; i > bottom_limb; i--) rp[i] = level;
      limb = bottom_limb;
      value = level;
    }
    value ^= (mp_limb_t{1} << (top % ZORV_LIMB_BITS)) - 1;
    level = ~level;
  }
  rp[0] = value;
}

}  // namespace

namespace zorv {

// Fills bits bits of rp with alternating runs of ones and zeros from the top
// down, the top run being ones when top_ones is set.  A run's length is
// 1 + r for r uniform below 2^t, with t itself uniform from 0 to the bit
// width of bits: short and very long runs both come often, which gives the
// all-ones limbs, long carry chains and sparse numbers that find carry faults.
// The Mersenne Twister is drawn from directly rather than through the
// state's function table.
void random_runs(zorv_randstate_ptr state, mp_ptr rp, uint64_t bits, bool top_ones) {
  if (bits == 0) return;
  if (MtState *mt = mt_state_of(state)) {
    fill_runs(rp, bits, top_ones, [mt] { return mt_next_limb(mt); });
  } else {
    fill_runs(rp, bits, top_ones, [state] { return random_limb(state); });
  }
}

}  // namespace zorv
