// Random states and their generators, the global random state, and the
// random limb vectors drawn from it.
#include <algorithm>
#include <bit>

#include "internal.h"

extern "C" {
zorv_randstate_t __zorv_rands;
unsigned char __zorv_rands_initialized = 0;
}

namespace {

// ---- Mersenne Twister (MT19937) ----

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

void limb_block_clear(zorv_randstate_ptr state) {
  zorv::free_limbs(state->seed.d, state->seed.alloc);
  state->seed.d = nullptr;
  state->seed.alloc = 0;
}

constexpr zorv_randfnptr_t MT_FUNCTIONS = {mt_seed, mt_get, limb_block_clear};

// Draws 64 random bits from any generator.
mp_limb_t random_limb(zorv_randstate_ptr state) {
  mp_limb_t limb;
  state->fns->get(state, &limb, ZORV_LIMB_BITS);
  return limb;
}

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

zorv_randstate_ptr global_rands() {
  if (!__zorv_rands_initialized) {
    __zorv_randinit_default(__zorv_rands);
    __zorv_rands_initialized = 1;
  }
  return __zorv_rands;
}

}  // namespace

namespace zorv {

// Fills bits bits of rp with alternating runs of ones and zeros from the top
// down, the top run being ones when top_ones is set.  A run's length is
// 1 + r for r uniform below 2^t, with t itself uniform from 0 to the bit
// width of bits: short and very long runs both come often, which gives the
// all-ones limbs, long carry chains and sparse numbers that find carry faults.
void random_runs(zorv_randstate_ptr state, mp_ptr rp, uint64_t bits, bool top_ones) {
  const uint64_t n = (bits + ZORV_LIMB_BITS - 1) / ZORV_LIMB_BITS;
  for (uint64_t i = 0; i < n; i++) rp[i] = 0;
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
  const bool top_ones = random_limb(state) & 1;
  zorv::random_runs(state, rp, static_cast<uint64_t>(n) * ZORV_LIMB_BITS, top_ones);
}

}  // extern "C"

// ---- Linear congruential generators modulo 2^m ----

namespace {

// The working state, in the limb block of the seed object: m and c, then
// k = ceil(m/64) limbs each of the multiplier a, the current X and scratch
// for the next X.  a and X are always below 2^m.
constexpr mp_size_t LC_HEADER_LIMBS = 2;

struct LcState {
  mp_bitcnt_t m;
  mp_limb_t c;
  mp_size_t k;
  mp_ptr a, x, scratch;
};

LcState lc_state(zorv_randstate_ptr state) {
  const mp_ptr block = state->seed.d;
  const mp_bitcnt_t m = static_cast<mp_bitcnt_t>(block[0]);
  const mp_size_t k = zorv::limbs_for_bits(m);
  const mp_ptr a = block + LC_HEADER_LIMBS;
  return {m, block[1], k, a, a + k, a + 2 * k};
}

// Clears the bits of {p, k} from bit m up.
void mask_to_bits(mp_ptr p, mp_size_t k, mp_bitcnt_t m) {
  if (m % ZORV_LIMB_BITS != 0) p[k - 1] &= (mp_limb_t{1} << (m % ZORV_LIMB_BITS)) - 1;
}

// {rp, k} = z mod 2^m, for k = ceil(m/64) and z of either sign.
void set_mod_2exp(mp_ptr rp, mp_size_t k, mp_bitcnt_t m, mpz_srcptr z) {
  const mp_size_t n = std::min(zorv::abs_size(z->size), k);
  __zorvn_copyi(rp, z->d, n);
  std::fill(rp + n, rp + k, mp_limb_t{0});
  if (z->size < 0) {
    // 2^(64k) - |z| mod 2^(64k), which 2^m divides.
    for (mp_size_t i = 0; i < k; i++) rp[i] = ~rp[i];
    __zorvn_add_1(rp, rp, k, 1);
  }
  mask_to_bits(rp, k, m);
}

// X <- a·X + c mod 2^m.  The low k limbs of a·X are the sum of a·x[i]·B^i
// cut to k - i limbs.
void lc_step(const LcState &s) {
  std::fill(s.scratch, s.scratch + s.k, mp_limb_t{0});
  for (mp_size_t i = 0; i < s.k; i++) __zorvn_addmul_1(s.scratch + i, s.a, s.k - i, s.x[i]);
  __zorvn_add_1(s.scratch, s.scratch, s.k, s.c);
  mask_to_bits(s.scratch, s.k, s.m);
  __zorvn_copyi(s.x, s.scratch, s.k);
}

// count (at most 64) bits of sp from bit pos on; they lie below 64·k.
mp_limb_t read_bits(mp_srcptr sp, uint64_t pos, uint32_t count) {
  const uint64_t limb = pos / ZORV_LIMB_BITS;
  const uint32_t offset = pos % ZORV_LIMB_BITS;
  mp_limb_t bits = sp[limb] >> offset;
  if (offset != 0 && offset + count > ZORV_LIMB_BITS) bits |= sp[limb + 1] << (ZORV_LIMB_BITS - offset);
  return count == ZORV_LIMB_BITS ? bits : bits & ((mp_limb_t{1} << count) - 1);
}

// ORs count (at most 64) bits into rp from bit pos on.
void or_bits(mp_ptr rp, uint64_t pos, uint32_t count, mp_limb_t bits) {
  const uint64_t limb = pos / ZORV_LIMB_BITS;
  const uint32_t offset = pos % ZORV_LIMB_BITS;
  rp[limb] |= bits << offset;
  if (offset != 0 && offset + count > ZORV_LIMB_BITS) rp[limb + 1] |= bits >> (ZORV_LIMB_BITS - offset);
}

void lc_seed(zorv_randstate_ptr state, mpz_srcptr seed) {
  const LcState s = lc_state(state);
  set_mod_2exp(s.x, s.k, s.m, seed);
}

// The low bits of X modulo 2^m have short periods (bit i repeats after 2^(i+1)
// steps), so each step gives only the top m - floor(m/2) bits.
void lc_get(zorv_randstate_ptr state, mp_ptr rp, mp_bitcnt_t bits) {
  const LcState s = lc_state(state);
  const mp_bitcnt_t low = s.m / 2;
  const mp_bitcnt_t per_step = s.m - low;
  std::fill(rp, rp + zorv::limbs_for_bits(bits), mp_limb_t{0});
  for (uint64_t pos = 0; pos < bits;) {
    lc_step(s);
    const uint64_t take = std::min<uint64_t>(per_step, bits - pos);
    for (uint64_t done = 0; done < take;) {
      const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(take - done, ZORV_LIMB_BITS));
      or_bits(rp, pos + done, count, read_bits(s.x, low + done, count));
      done += count;
    }
    pos += take;
  }
}

constexpr zorv_randfnptr_t LC_FUNCTIONS = {lc_seed, lc_get, limb_block_clear};

// Multipliers for the sizes that __zorv_randinit_lc_2exp_size offers, each
// 5 mod 8 (with c odd the period is 2^m) and the best of 60 to 400 random
// candidates by the spectral test in dimensions 2 to 6 (the smallest
// normalised figure of merit among those dimensions, given beside each).
struct LcTableEntry {
  mp_bitcnt_t m;
  uint32_t c;
  mp_limb_t a[4];  // least significant limb first
};
constexpr LcTableEntry LC_TABLE[] = {
    {16, 1, {0xc5d}},  // 0.7289
    {32, 1, {0x16a362d}},  // 0.6844
    {64, 1, {0x1ebfae731c6a7af5}},  // 0.6452
    {128, 1, {0x7542a44d8c60b66d, 0x18357b788402145a}},  // 0.7348
    {256, 1, {0xa4cfeaf1290532fd, 0x34aafa66f1b87585, 0x97e042273d0d995f, 0x9248bc967a99cab5}},  // 0.6852
};

}  // namespace

extern "C" {

void __zorv_randinit_lc_2exp(zorv_randstate_ptr state, mpz_srcptr a, uint32_t c, mp_bitcnt_t m) {
  ZORV_ASSERT(m >= 1);
  const mp_size_t k = zorv::limbs_for_bits(m);
  const mp_size_t limbs = LC_HEADER_LIMBS + 3 * k;
  state->seed.alloc = limbs;
  state->seed.size = 0;
  state->seed.d = zorv::allocate_limbs(limbs);
  state->alg = 0;
  state->fns = &LC_FUNCTIONS;
  state->seed.d[0] = m;
  state->seed.d[1] = c;
  const LcState s = lc_state(state);
  set_mod_2exp(s.a, k, m, a);
  std::fill(s.x, s.x + k, mp_limb_t{0});
}

int __zorv_randinit_lc_2exp_size(zorv_randstate_ptr state, mp_bitcnt_t size) {
  for (const LcTableEntry &entry : LC_TABLE) {
    if (entry.m - entry.m / 2 < size) continue;
    mp_limb_t limbs[4];
    std::copy(entry.a, entry.a + 4, limbs);
    const zorv_mpz_struct a = {4, zorv::normalized_size(limbs, 4), limbs};
    __zorv_randinit_lc_2exp(state, &a, entry.c, entry.m);
    return 1;
  }
  return 0;
}

}  // extern "C"
