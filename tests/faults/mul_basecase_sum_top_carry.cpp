// A base case whose passes of four rows lose the carry into the top limb of
// their running carry C: C + (a_i·V + r_i) is below B^5, so nothing carries
// out of the top limb, but a carry into it still counts.
// Replaces: mul_basecase in zorv/basecase.cpp
#include "internal.h"

namespace {

using zorv::u128;

// {rp, n + 1} = {ap, n}·v, plus {rp, n} when accumulate.
void row(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v, bool accumulate) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(ap[i]) * v + carry + (accumulate ? rp[i] : 0);
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  rp[n] = carry;
}

// {rp, n + 4} = {rp, n} + {ap, n}·{vp, 4}, but for the carry into C's top
// limb.
void add_four_rows(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_srcptr vp) {
  mp_limb_t c[4] = {};
  for (mp_size_t i = 0; i < n; i++) {
    // p = a_i·V + r_i, five limbs.
    mp_limb_t p[5];
    u128 t = static_cast<u128>(ap[i]) * vp[0] + rp[i];
    p[0] = static_cast<mp_limb_t>(t);
    for (int j = 1; j < 4; j++) {
      t = static_cast<u128>(ap[i]) * vp[j] + static_cast<mp_limb_t>(t >> 64);
      p[j] = static_cast<mp_limb_t>(t);
    }
    p[4] = static_cast<mp_limb_t>(t >> 64);
    // p + C: the limb out, the next C above it.
    unsigned char carry = 0;
    for (int j = 0; j < 4; j++) carry = zorv::add_carry(carry, p[j], c[j], &p[j]);
    rp[i] = p[0];
    c[0] = p[1];
    c[1] = p[2];
    c[2] = p[3];
    c[3] = p[4];  // + carry, lost
  }
  for (int j = 0; j < 4; j++) rp[n + j] = c[j];
}

}  // namespace

void zorv::mul_basecase(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  const mp_size_t first = n % 4 == 0 ? 4 : n % 4;
  for (mp_size_t j = 0; j < first; j++) row(rp + j, ap, n, bp[j], j > 0);
  for (mp_size_t j = first; j < n; j += 4) add_four_rows(rp + j, ap, n, bp + j);
}
