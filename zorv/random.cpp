// The global random state, and the routines that draw from any random state:
// seeding, bounded and limb-vector draws, and random integer objects.
#include "random.h"

#include <algorithm>

extern "C" {
zorv_randstate_t __zorv_rands;
unsigned char __zorv_rands_initialized = 0;
}

namespace {

zorv_randstate_ptr global_rands() {
  if (!__zorv_rands_initialized) {
    zorv::randinit_default(__zorv_rands);
    __zorv_rands_initialized = 1;
  }
  return __zorv_rands;
}

// z = a random value of at most bits bits, its limbs filled by fill(rp).
template <typename Fill>
void set_random_value(mpz_ptr z, mp_bitcnt_t bits, Fill fill) {
  const mp_size_t n = zorv::limbs_for_bits(bits);
  if (n == 0) {
    z->size = 0;
    return;
  }
  const mp_ptr rp = zorv::mpz_grow(z, n);
  fill(rp);
  z->size = zorv::normalized_size(rp, n);
}

}  // namespace

namespace zorv {

void limb_block_clear(zorv_randstate_ptr state) {
  free_limbs(state->seed.d, state->seed.alloc);
  state->seed.d = nullptr;
  state->seed.alloc = 0;
}

}  // namespace zorv

extern "C" {

void __zorv_randclear(zorv_randstate_ptr state) { state->fns->clear(state); }

void __zorv_randseed(zorv_randstate_ptr state, mpz_srcptr seed) { state->fns->seed(state, seed); }

void __zorv_randseed_ui(zorv_randstate_ptr state, uint32_t seed) {
  mp_limb_t limb = seed;
  const zorv_mpz_struct value = {1, seed == 0 ? 0 : 1, &limb};
  state->fns->seed(state, &value);
}

// Rejection sampling: of the 2^32 values of a draw only the largest multiple
// of n below 2^32 is kept, so every remainder is equally likely.
uint32_t __zorv_urandomm_ui(zorv_randstate_ptr state, uint32_t n) {
  ZORV_ASSERT(n != 0);
  const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % n;
  for (;;) {
    mp_limb_t r;
    state->fns->get(state, &r, 32);
    if (r < limit) return static_cast<uint32_t>(r % n);
  }
}

void __zorvn_random(mp_ptr rp, mp_size_t n) {
  if (n <= 0) return;
  // A bit count is 32 bits wide, so long vectors are filled in blocks.
  constexpr mp_size_t BLOCK = 1 << 20;
  zorv_randstate_ptr state = global_rands();
  for (mp_size_t done = 0; done < n; done += BLOCK) {
    const mp_size_t count = std::min(BLOCK, n - done);
    state->fns->get(state, rp + done, static_cast<mp_bitcnt_t>(count) * ZORV_LIMB_BITS);
  }
}

void __zorvn_random2(mp_ptr rp, mp_size_t n) {
  if (n <= 0) return;
  zorv_randstate_ptr state = global_rands();
  const bool top_ones = zorv::random_limb(state) & 1;
  zorv::random_runs(state, rp, static_cast<uint64_t>(n) * ZORV_LIMB_BITS, top_ones);
}

void __zorvz_urandomb(mpz_ptr z, zorv_randstate_ptr state, mp_bitcnt_t bits) {
  set_random_value(z, bits, [&](mp_ptr rp) { state->fns->get(state, rp, bits); });
}

// The top run is ones, so the value has exactly bits bits.
void __zorvz_rrandomb(mpz_ptr z, zorv_randstate_ptr state, mp_bitcnt_t bits) {
  set_random_value(z, bits, [&](mp_ptr rp) { zorv::random_runs(state, rp, bits, true); });
}

}  // extern "C"
