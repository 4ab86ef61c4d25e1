// Linear congruential generators modulo 2^m, of any m or chosen by size
// from a table of multipliers.
#include <algorithm>

#include "random.h"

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
  zorv::copyi(rp, z->d, n);
  std::fill(rp + n, rp + k, mp_limb_t{0});
  if (z->size < 0) {
    // 2^(64k) - |z| mod 2^(64k), which 2^m divides.
    for (mp_size_t i = 0; i < k; i++) rp[i] = ~rp[i];
    zorv::add_1(rp, rp, k, 1);
  }
  mask_to_bits(rp, k, m);
}

// X <- a·X + c mod 2^m.  The low k limbs of a·X are the sum of a·x[i]·B^i
// cut to k - i limbs.
void lc_step(const LcState &s) {
  std::fill(s.scratch, s.scratch + s.k, mp_limb_t{0});
  for (mp_size_t i = 0; i < s.k; i++) zorv::addmul_1(s.scratch + i, s.a, s.k - i, s.x[i]);
  zorv::add_1(s.scratch, s.scratch, s.k, s.c);
  mask_to_bits(s.scratch, s.k, s.m);
  zorv::copyi(s.x, s.scratch, s.k);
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

constexpr zorv_randfnptr_t LC_FUNCTIONS = {lc_seed, lc_get, zorv::limb_block_clear};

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
    {16, 1, {0xc5d}},                                                                            // 0.7289
    {32, 1, {0x16a362d}},                                                                        // 0.6844
    {64, 1, {0x1ebfae731c6a7af5}},                                                               // 0.6452
    {128, 1, {0x7542a44d8c60b66d, 0x18357b788402145a}},                                          // 0.7348
    {256, 1, {0xa4cfeaf1290532fd, 0x34aafa66f1b87585, 0x97e042273d0d995f, 0x9248bc967a99cab5}},  // 0.6852
};

}  // namespace

void zorv::randinit_lc_2exp(zorv_randstate_ptr state, mpz_srcptr a, uint32_t c, mp_bitcnt_t m) {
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

ZORV_EXPORT(__zorv_randinit_lc_2exp, randinit_lc_2exp);

extern "C" {

int __zorv_randinit_lc_2exp_size(zorv_randstate_ptr state, mp_bitcnt_t size) {
  for (const LcTableEntry &entry : LC_TABLE) {
    if (entry.m - entry.m / 2 < size) continue;
    mp_limb_t limbs[4];
    std::copy(entry.a, entry.a + 4, limbs);
    const zorv_mpz_struct a = {4, zorv::normalized_size(limbs, 4), limbs};
    zorv::randinit_lc_2exp(state, &a, entry.c, entry.m);
    return 1;
  }
  return 0;
}

}  // extern "C"
