// A multiply-accumulate that loses the carry of adding a product limb to an
// all-ones limb of the destination.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const unsigned __int128 product = static_cast<unsigned __int128>(bp[i]) * v + carry;
    const mp_limb_t low = static_cast<mp_limb_t>(product), r = rp[i];
    rp[i] = r + low;
    carry = static_cast<mp_limb_t>(product >> 64) + (r == ~mp_limb_t{0} ? 0 : rp[i] < low);
  }
  return carry;
}
