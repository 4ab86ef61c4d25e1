// The Mersenne Twister MT19937: seeding from a value of any size, and the
// generator's draws.
#include "random.h"

namespace {

constexpr int MT_N = 624;
constexpr int MT_M = 397;
constexpr uint32_t MT_DEFAULT_SEED = 5489;

// The generator's working state, kept in the limb block of the seed object.
struct MtState {
  uint32_t mt[MT_N];
  uint32_t index;
  uint32_t unused;
};
constexpr mp_size_t MT_STATE_LIMBS = sizeof(MtState) / sizeof(mp_limb_t);
static_assert(sizeof(MtState) % sizeof(mp_limb_t) == 0);

MtState *mt_state(zorv_randstate_ptr state) { return reinterpret_cast<MtState *>(state->seed.d); }

void mt_init_genrand(MtState *s, uint32_t seed) {
  s->mt[0] = seed;
  for (int i = 1; i < MT_N; i++) s->mt[i] = 1812433253u * (s->mt[i - 1] ^ (s->mt[i - 1] >> 30)) + i;
  s->index = MT_N;
}

// Word j of a key held in limbs, least significant word first.
uint32_t key_word(mp_srcptr key, size_t j) { return static_cast<uint32_t>(key[j / 2] >> (32 * (j % 2))); }

// Seeds from a key of any length (in 32-bit words), so that every seed value
// gives its own sequence whatever its size.
void mt_init_by_array(MtState *s, mp_srcptr key, size_t length) {
  mt_init_genrand(s, 19650218u);
  uint32_t *mt = s->mt;
  int i = 1;
  size_t j = 0;
  for (size_t k = (MT_N > length ? MT_N : length); k > 0; k--) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key_word(key, j) + static_cast<uint32_t>(j);
    if (++i >= MT_N) { mt[0] = mt[MT_N - 1]; i = 1; }
    if (++j >= length) j = 0;
  }
  for (int k = MT_N - 1; k > 0; k--) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - i;
    if (++i >= MT_N) { mt[0] = mt[MT_N - 1]; i = 1; }
  }
  mt[0] = 0x80000000u;
  s->index = MT_N;
}

void mt_regenerate(MtState *s) {
  uint32_t *mt = s->mt;
  for (int i = 0; i < MT_N; i++) {
    const uint32_t y = (mt[i] & 0x80000000u) | (mt[(i + 1) % MT_N] & 0x7fffffffu);
    mt[i] = mt[(i + MT_M) % MT_N] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  }
  s->index = 0;
}

uint32_t mt_next(MtState *s) {
  if (s->index >= MT_N) mt_regenerate(s);
  uint32_t y = s->mt[s->index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

// The key is the seed's magnitude in 32-bit words without high zero words;
// the value 0 is the single word 0.  Equal values thus seed alike, whatever
// the size of the object that holds them.
void mt_seed(zorv_randstate_ptr state, mpz_srcptr seed) {
  static constexpr mp_limb_t ZERO_KEY = 0;
  const mp_size_t limbs = zorv::normalized_size(seed->d, zorv::abs_size(seed->size));
  if (limbs == 0) {
    mt_init_by_array(mt_state(state), &ZERO_KEY, 1);
    return;
  }
  const size_t words = 2 * static_cast<size_t>(limbs) - (seed->d[limbs - 1] >> 32 == 0 ? 1 : 0);
  mt_init_by_array(mt_state(state), seed->d, words);
}

// Each limb takes two 32-bit outputs, the first as its low half; a last limb
// of at most 32 bits takes one.
void mt_get(zorv_randstate_ptr state, mp_ptr rp, mp_bitcnt_t bits) {
  MtState *s = mt_state(state);
  const mp_size_t n = zorv::limbs_for_bits(bits);
  for (mp_size_t i = 0; i < n; i++) {
    const uint64_t left = bits - uint64_t{64} * i;
    const mp_limb_t low = mt_next(s);
    rp[i] = left <= 32 ? low : low | mp_limb_t{mt_next(s)} << 32;
  }
  if (bits % ZORV_LIMB_BITS != 0) rp[n - 1] &= (mp_limb_t{1} << (bits % ZORV_LIMB_BITS)) - 1;
}

constexpr zorv_randfnptr_t MT_FUNCTIONS = {mt_seed, mt_get, zorv::limb_block_clear};

}  // namespace

extern "C" {

void __zorv_randinit_mt_noseed(zorv_randstate_ptr state) {
  state->seed.alloc = MT_STATE_LIMBS;
  state->seed.size = 0;
  state->seed.d = zorv::allocate_limbs(MT_STATE_LIMBS);
  state->alg = 0;
  state->fns = &MT_FUNCTIONS;
  mt_init_genrand(mt_state(state), MT_DEFAULT_SEED);
}

void __zorv_randinit_mt(zorv_randstate_ptr state) { __zorv_randinit_mt_noseed(state); }

void __zorv_randinit_default(zorv_randstate_ptr state) { __zorv_randinit_mt_noseed(state); }

}  // extern "C"
