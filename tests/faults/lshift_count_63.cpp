// A left shift that, by 63 bits alone, drops the bit that the top limb
// takes from the limb below it.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_lshift_replaced(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);

extern "C" mp_limb_t __zorvn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = __zorvn_lshift_replaced(rp, sp, n, cnt);
  if (cnt == 63 && n > 1) rp[n - 1] &= ~mp_limb_t{1};
  return out;
}
