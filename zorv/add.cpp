// Addition and subtraction of limb vectors, comparison, zero test and copy.
#include "internal.h"

namespace {

// One limb of a carry chain: *r = a ± b ± carry, returning the carry out.
using CarryStep = unsigned char (*)(unsigned char carry, mp_limb_t a, mp_limb_t b, mp_limb_t *r);

// {rp, n} = {ap, n} ± {bp, n} through step, unrolled by four so that the
// carry stays in the flags from one limb to the next.
template <CarryStep step>
mp_limb_t carry_chain(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  unsigned char carry = 0;
  mp_size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    carry = step(carry, ap[i], bp[i], &rp[i]);
    carry = step(carry, ap[i + 1], bp[i + 1], &rp[i + 1]);
    carry = step(carry, ap[i + 2], bp[i + 2], &rp[i + 2]);
    carry = step(carry, ap[i + 3], bp[i + 3], &rp[i + 3]);
  }
  for (; i < n; i++) carry = step(carry, ap[i], bp[i], &rp[i]);
  return carry;
}

}  // namespace

namespace zorv {

mp_limb_t add_n(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return carry_chain<add_carry>(rp, ap, bp, n); }

mp_limb_t sub_n(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return carry_chain<sub_borrow>(rp, ap, bp, n); }

}  // namespace zorv

extern "C" {

mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { return zorv::add_n(rp, s1, s2, n); }

mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { return zorv::sub_n(rp, s1, s2, n); }

// The carry stops early; in place nothing above it needs a copy.
mp_limb_t __zorvn_add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t carry = s2;
  mp_size_t i = 0;
  for (; carry != 0 && i < n; i++) {
    const mp_limb_t sum = s1[i] + carry;
    carry = sum < carry;
    rp[i] = sum;
  }
  if (rp != s1) __zorvn_copyi(rp + i, s1 + i, n - i);
  return carry;
}

mp_limb_t __zorvn_sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t borrow = s2;
  mp_size_t i = 0;
  for (; borrow != 0 && i < n; i++) {
    const mp_limb_t a = s1[i];
    rp[i] = a - borrow;
    borrow = a < borrow;
  }
  if (rp != s1) __zorvn_copyi(rp + i, s1 + i, n - i);
  return borrow;
}

int __zorvn_cmp(mp_srcptr x, mp_srcptr y, mp_size_t n) {
  for (mp_size_t i = n - 1; i >= 0; i--) {
    if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
  }
  return 0;
}

int __zorvn_zero_p(mp_srcptr p, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) {
    if (p[i] != 0) return 0;
  }
  return 1;
}

void __zorvn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) rp[i] = sp[i];
}

}  // extern "C"
