// Shared by the random sources: what every generator and every routine that
// draws from a state uses.
#ifndef ZORV_RANDOM_H
#define ZORV_RANDOM_H

#include "internal.h"

namespace zorv {

// Releases the limb block in which a generator keeps its working state.
void limb_block_clear(zorv_randstate_ptr state);

// 64 random bits from any generator.
inline mp_limb_t random_limb(zorv_randstate_ptr state) {
  mp_limb_t limb;
  state->fns->get(state, &limb, ZORV_LIMB_BITS);
  return limb;
}

// Fills bits bits at rp with alternating runs of ones and zeros, the top run
// being ones when top_ones is set.
void random_runs(zorv_randstate_ptr state, mp_ptr rp, uint64_t bits, bool top_ones);

}  // namespace zorv

#endif
