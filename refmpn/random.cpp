// Random limbs: the reference library's own linear congruential generator,
// whose sequence depends on its seed alone, and forwarders to the library's
// random vector generators.
#include "refmpn/refmpn.h"

namespace {

// 1 modulo 4, so with an odd increment the seed runs through all 2^64 values.
constexpr mp_limb_t LC_MULTIPLIER = 0xbaecd515daf0b49dULL;
static_assert(LC_MULTIPLIER == 13469374875402548381ULL && LC_MULTIPLIER % 4 == 1);

}  // namespace

mp_limb_t refmpn_random_seed = 0;

mp_limb_t refmpn_random_half() {
  refmpn_random_seed = refmpn_random_seed * LC_MULTIPLIER + 1;
  return refmpn_random_seed >> 32;
}

mp_limb_t refmpn_random_limb() {
  // The first draw is the high half: two separate statements fix the order.
  const mp_limb_t high = refmpn_random_half();
  const mp_limb_t low = refmpn_random_half();
  return (high << 32) | low;
}

void refmpn_random(mp_ptr rp, mp_size_t size) { __zorvn_random(rp, size); }

void refmpn_random2(mp_ptr rp, mp_size_t size) { __zorvn_random2(rp, size); }
