// Division: the remainder of a limb vector by one limb, and the 2-adic
// (Hensel) quotient of two limb vectors.
#include <bit>

#include "internal.h"

extern "C" {

// The remainder of {ap, n}·2^shift by d·2^shift, with d·2^shift normalised,
// is the remainder of {ap, n} by d times 2^shift; the shifted limbs are
// formed on the fly from the top down.
mp_limb_t __zorvn_mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  ZORV_ASSERT(d != 0);
  ZORV_ASSERT(n >= 0);
  if (n == 0) return 0;
  const int shift = std::countl_zero(d);
  const mp_limb_t normalised = d << shift;
  const mp_limb_t dinv = zorv::invert_limb(normalised);
  const auto remainder = [=](mp_limb_t high, mp_limb_t low) {
    return zorv::div_2by1(high, low, normalised, dinv).remainder;
  };
  mp_limb_t r;
  if (shift == 0) {
    r = 0;
    for (mp_size_t i = n - 1; i >= 0; i--) r = remainder(r, ap[i]);
    return r;
  }
  r = ap[n - 1] >> (64 - shift);  // below 2^shift, so below the divisor
  for (mp_size_t i = n - 1; i > 0; i--) r = remainder(r, (ap[i] << shift) | (ap[i - 1] >> (64 - shift)));
  r = remainder(r, ap[0] << shift);
  return r >> shift;
}

// Quotient limbs from the bottom up: q = np[i]/dp[0] mod B makes np[i] zero
// after {np + i} -= q·{dp, dn}.  Only the low nn limbs matter, so every
// subtraction stops at np[nn - 1]; the borrow out of a full-length one is
// taken from np[i + dn] at the next step, where that limb is first touched.
void __zorvn_sbpi1_bdiv_q(mp_ptr qp, mp_ptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn, mp_limb_t dinv) {
  ZORV_ASSERT(nn >= 0);
  ZORV_ASSERT(dn >= 1);
  ZORV_ASSERT(dinv * dp[0] == zorv::LIMB_MAX);
  const mp_limb_t inverse = -dinv;  // 1/dp[0] mod B
  mp_limb_t pending = 0;            // borrow owed to np[i + dn]
  for (mp_size_t i = 0; i < nn; i++) {
    const mp_limb_t q = np[i] * inverse;
    if (dn < nn - i) {
      const mp_limb_t borrow = zorv::submul_1(np + i, dp, dn, q);
      const mp_limb_t x = np[i + dn];
      const mp_limb_t y = x - borrow;
      np[i + dn] = y - pending;
      pending = (x < borrow) + (y < pending);
    } else {
      zorv::submul_1(np + i, dp, nn - i, q);
    }
    qp[i] = q;  // after np[i] is used, so that qp may be np
  }
}

}  // extern "C"
