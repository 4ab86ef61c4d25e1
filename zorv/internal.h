// Helpers shared by the library's sources; nothing here is exported.
#ifndef ZORV_INTERNAL_H
#define ZORV_INTERNAL_H

#include <cstdint>

#include "zorv.h"

namespace zorv {

using u128 = unsigned __int128;

static_assert(sizeof(mp_limb_t) * 8 == ZORV_LIMB_BITS);
constexpr mp_limb_t LIMB_MAX = ~mp_limb_t{0};

// Number of limbs that hold bits bits.
constexpr mp_size_t limbs_for_bits(mp_bitcnt_t bits) {
  return static_cast<mp_size_t>((uint64_t{bits} + ZORV_LIMB_BITS - 1) / ZORV_LIMB_BITS);
}

// Size of {p, n} without its high zero limbs.
inline mp_size_t normalized_size(mp_srcptr p, mp_size_t n) {
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

inline mp_size_t abs_size(int32_t size) { return size < 0 ? -size : size; }

// Makes room for n limbs in z, keeping its value; returns the limbs.
mp_ptr mpz_grow(mpz_ptr z, mp_size_t n);

// Fills bits bits at rp with alternating runs of ones and zeros, the top run
// being ones when top_ones is set.
void random_runs(zorv_randstate_ptr state, mp_ptr rp, uint64_t bits, bool top_ones);

// Library allocation through the installed memory functions.
inline mp_ptr allocate_limbs(mp_size_t n) {
  return static_cast<mp_ptr>(__zorv_allocate_func(static_cast<size_t>(n) * ZORV_LIMB_BYTES));
}
inline void free_limbs(mp_ptr p, mp_size_t n) { __zorv_free_func(p, static_cast<size_t>(n) * ZORV_LIMB_BYTES); }

// Reports a broken internal invariant through the assertion routine.
#define ZORV_ASSERT(expr) ((expr) ? (void)0 : __zorv_assert_fail(__FILE__, __LINE__, #expr))

}  // namespace zorv

#endif
