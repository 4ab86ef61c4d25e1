// A 2-adic quotient that loses the borrow out of a full-length subtraction
// (so only where the dividend is longer than the divisor) when the limb
// above it is zero.
#include "zorv.h"

extern "C" void __zorvn_sbpi1_bdiv_q(mp_ptr qp, mp_ptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn, mp_limb_t dinv) {
  const mp_limb_t inverse = -dinv;
  mp_limb_t pending = 0;
  for (mp_size_t i = 0; i < nn; i++) {
    const mp_limb_t q = np[i] * inverse;
    const mp_size_t span = dn < nn - i ? dn : nn - i;
    // {np + i, span} -= q·{dp, span}, with the borrow out.
    mp_limb_t borrow = 0;
    for (mp_size_t j = 0; j < span; j++) {
      const unsigned __int128 product = static_cast<unsigned __int128>(dp[j]) * q + borrow;
      const mp_limb_t low = static_cast<mp_limb_t>(product), r = np[i + j];
      np[i + j] = r - low;
      borrow = static_cast<mp_limb_t>(product >> 64) + (r < low);
    }
    if (span == dn && i + dn < nn) {
      const mp_limb_t x = np[i + dn];
      const mp_limb_t y = x - borrow;
      np[i + dn] = y - pending;
      pending = (x == 0 ? 0 : x < borrow) + (y < pending);
    }
    qp[i] = q;
  }
}
