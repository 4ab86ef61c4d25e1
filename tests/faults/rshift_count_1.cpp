// A right shift that, by 1 bit alone, returns no bit shifted out.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_rshift_replaced(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);

extern "C" mp_limb_t __zorvn_rshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = __zorvn_rshift_replaced(rp, sp, n, cnt);
  return cnt == 1 ? 0 : out;
}
