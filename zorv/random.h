// Shared by the random sources: what every generator and every routine that
// draws from a state uses.
#ifndef ZORV_RANDOM_H
#define ZORV_RANDOM_H

#include <cstdint>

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

// ---- The Mersenne Twister, for the routines that draw from it directly ----

constexpr int MT_N = 624;

// The generator's working state, kept in the limb block of the seed object:
// the words of the recurrence, and their tempered outputs, of which
// out[index] is the next (none are left at index MT_N).
struct MtState {
  uint32_t mt[MT_N];
  uint32_t out[MT_N];
  uint32_t index;
  uint32_t unused;
};

// The Mersenne Twister's function table.
extern const zorv_randfnptr_t MT_FUNCTIONS;

inline MtState *mt_state(zorv_randstate_ptr state) { return reinterpret_cast<MtState *>(state->seed.d); }

// The state's Mersenne Twister, or null when it draws from another generator.
inline MtState *mt_state_of(zorv_randstate_ptr state) {
  return state->fns == &MT_FUNCTIONS ? mt_state(state) : nullptr;
}

// Advances the recurrence by MT_N words and tempers them into out, from
// index 0.
void mt_refill(MtState *s);

inline uint32_t mt_next(MtState *s) {
  if (s->index >= MT_N) mt_refill(s);
  return s->out[s->index++];
}

// 64 bits from two outputs, the first as the low half: the limb that the
// generator's get function gives for 64 bits.
inline mp_limb_t mt_next_limb(MtState *s) {
  if (s->index + 2 > MT_N) {
    const mp_limb_t low = mt_next(s);
    return low | mp_limb_t{mt_next(s)} << 32;
  }
  const uint32_t *words = s->out + s->index;
  s->index += 2;
  return words[0] | mp_limb_t{words[1]} << 32;
}

}  // namespace zorv

#endif
