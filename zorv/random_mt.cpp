// The Mersenne Twister MT19937: seeding from a value of any size, and the
// generator's draws.
#include <algorithm>

#include "random.h"

using zorv::MT_N;
using zorv::mt_next;
using zorv::mt_state;
using zorv::MtState;

namespace {

constexpr int MT_M = 397;
constexpr uint32_t MT_DEFAULT_SEED = 5489;

constexpr mp_size_t MT_STATE_LIMBS = sizeof(MtState) / sizeof(mp_limb_t);
static_assert(sizeof(MtState) % sizeof(mp_limb_t) == 0);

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
    if (++i >= MT_N) {
      mt[0] = mt[MT_N - 1];
      i = 1;
    }
    if (++j >= length) j = 0;
  }
  for (int k = MT_N - 1; k > 0; k--) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - i;
    if (++i >= MT_N) {
      mt[0] = mt[MT_N - 1];
      i = 1;
    }
  }
  mt[0] = 0x80000000u;
  s->index = MT_N;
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

// Fills count limbs with two outputs each, a run of ready outputs at a time.
void mt_fill_limbs(MtState *s, mp_ptr rp, mp_size_t count) {
  while (count > 0) {
    const mp_size_t ready = (MT_N - static_cast<mp_size_t>(s->index)) / 2;
    if (ready == 0) {
      // At most one output is left: the limb takes the next from a refill.
      *rp++ = zorv::mt_next_limb(s);
      count--;
      continue;
    }
    const mp_size_t take = std::min(ready, count);
    const uint32_t *words = s->out + s->index;
    for (mp_size_t i = 0; i < take; i++) rp[i] = words[2 * i] | mp_limb_t{words[2 * i + 1]} << 32;
    s->index += 2 * take;
    rp += take;
    count -= take;
  }
}

// Each limb takes two 32-bit outputs, the first as its low half; a last limb
// of at most 32 bits takes one.
void mt_get(zorv_randstate_ptr state, mp_ptr rp, mp_bitcnt_t bits) {
  MtState *s = mt_state(state);
  const mp_size_t n = zorv::limbs_for_bits(bits);
  const uint32_t last_bits = bits % ZORV_LIMB_BITS;
  const bool short_last = last_bits != 0 && last_bits <= 32;
  mt_fill_limbs(s, rp, short_last ? n - 1 : n);
  if (short_last) rp[n - 1] = mt_next(s);
  if (last_bits != 0) rp[n - 1] &= (mp_limb_t{1} << last_bits) - 1;
}

// One step of the recurrence: the new word from the top bit of a word, the
// low bits of the next and the word M ahead.
uint32_t twist(uint32_t word, uint32_t next, uint32_t partner) {
  const uint32_t y = (word & 0x80000000u) | (next & 0x7fffffffu);
  return partner ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  return y ^ (y >> 18);
}

}  // namespace

namespace zorv {

constexpr zorv_randfnptr_t MT_FUNCTIONS = {mt_seed, mt_get, limb_block_clear};

// The recurrence in three loops without remainders: the words below N - M
// take their partner from the old words ahead, the others from the new
// words behind, and the last wraps round to word 0.  The loops and the
// tempering are plain enough for the compiler to vectorise.
void mt_refill(MtState *s) {
  uint32_t *mt = s->mt, *out = s->out;
  for (int i = 0; i < MT_N - MT_M; i++) out[i] = temper(mt[i] = twist(mt[i], mt[i + 1], mt[i + MT_M]));
  for (int i = MT_N - MT_M; i < MT_N - 1; i++) out[i] = temper(mt[i] = twist(mt[i], mt[i + 1], mt[i + MT_M - MT_N]));
  out[MT_N - 1] = temper(mt[MT_N - 1] = twist(mt[MT_N - 1], mt[0], mt[MT_M - 1]));
  s->index = 0;
}

}  // namespace zorv

void zorv::randinit_mt_noseed(zorv_randstate_ptr state) {
  state->seed.alloc = MT_STATE_LIMBS;
  state->seed.size = 0;
  state->seed.d = zorv::allocate_limbs(MT_STATE_LIMBS);
  state->alg = 0;
  state->fns = &zorv::MT_FUNCTIONS;
  mt_init_genrand(mt_state(state), MT_DEFAULT_SEED);
}

void zorv::randinit_default(zorv_randstate_ptr state) { randinit_mt_noseed(state); }

ZORV_EXPORT(__zorv_randinit_mt_noseed, randinit_mt_noseed);
ZORV_EXPORT(__zorv_randinit_default, randinit_default);

extern "C" {

void __zorv_randinit_mt(zorv_randstate_ptr state) { zorv::randinit_mt_noseed(state); }

}  // extern "C"
