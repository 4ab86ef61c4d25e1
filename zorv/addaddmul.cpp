// The fused product {a, n}·u + {b, n}·v in one pass.
#include "internal.h"

using zorv::u128;

extern "C" {

// With u, v < 2^63 each step a[i]·u + b[i]·v + carry is at most
// 2·(2^64 - 1)(2^63 - 1) + 2^64 - 1 < 2^128, so one 128-bit accumulator holds
// it and the carry into the next limb is its high half.
mp_limb_t __zorvn_addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  ZORV_ASSERT((u | v) >> 63 == 0);
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(ap[i]) * u + static_cast<u128>(bp[i]) * v + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

}  // extern "C"
