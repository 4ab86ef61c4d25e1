// Products of a limb vector by one limb.
#include "internal.h"

using zorv::u128;

namespace zorv {

mp_limb_t submul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;  // high part of the product plus the borrow so far
  for (mp_size_t i = 0; i < n; i++) {
    const u128 product = static_cast<u128>(ap[i]) * v + carry;
    const mp_limb_t low = static_cast<mp_limb_t>(product);
    const mp_limb_t r = rp[i];
    rp[i] = r - low;
    carry = static_cast<mp_limb_t>(product >> 64) + (r < low);
  }
  return carry;
}

}  // namespace zorv

extern "C" {

mp_limb_t __zorvn_mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(ap[i]) * u + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

// a·b + c + d never exceeds 2^128 - 1, so one 128-bit sum holds each step.
mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(bp[i]) * v + rp[i] + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

}  // extern "C"
