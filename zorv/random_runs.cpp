// Random limb vectors in long runs of ones and zeros.
#include <algorithm>
#include <bit>

#include "random.h"

namespace {

// Sets bits lo to hi - 1 of rp.
void set_bit_range(mp_ptr rp, uint64_t lo, uint64_t hi) {
  for (uint64_t bit = lo; bit < hi;) {
    const uint64_t limb = bit / ZORV_LIMB_BITS;
    const uint32_t first = bit % ZORV_LIMB_BITS;
    const uint64_t count = std::min<uint64_t>(hi - bit, ZORV_LIMB_BITS - first);
    const mp_limb_t mask = count == ZORV_LIMB_BITS ? zorv::LIMB_MAX : ((mp_limb_t{1} << count) - 1) << first;
    rp[limb] |= mask;
    bit += count;
  }
}

}  // namespace

namespace zorv {

// Fills bits bits of rp with alternating runs of ones and zeros from the top
// down, the top run being ones when top_ones is set.  A run's length is
// 1 + r for r uniform below 2^t, with t itself uniform from 0 to the bit
// width of bits: short and very long runs both come often, which gives the
// all-ones limbs, long carry chains and sparse numbers that find carry faults.
void random_runs(zorv_randstate_ptr state, mp_ptr rp, uint64_t bits, bool top_ones) {
  const mp_size_t n = limbs_for_bits(bits);
  for (mp_size_t i = 0; i < n; i++) rp[i] = 0;
  const uint32_t width = static_cast<uint32_t>(std::bit_width(bits));
  bool ones = top_ones;
  for (uint64_t top = bits; top > 0; ones = !ones) {
    const mp_limb_t r = random_limb(state);
    const uint32_t t = static_cast<uint32_t>(r & 0x3f) % (width + 1);
    const uint64_t length = 1 + ((r >> 6) & ((mp_limb_t{1} << t) - 1));
    const uint64_t bottom = length >= top ? 0 : top - length;
    if (ones) set_bit_range(rp, bottom, top);
    top = bottom;
  }
}

}  // namespace zorv
