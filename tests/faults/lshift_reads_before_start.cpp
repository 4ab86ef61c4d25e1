// A left shift that forms the low limb of its result as it forms every
// other one, from the limb below too, and masks that limb's bits away
// afterwards: it reads sp[-1], one limb before the start.  Its results are
// right; only a source that starts where the memory does shows the read.
// The check reports: read outside its operands: sp + 1 limb before the start
#include "zorv.h"

extern "C" mp_limb_t __zorvn_lshift_replaced(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);

extern "C" mp_limb_t __zorvn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t below = static_cast<const volatile mp_limb_t *>(sp)[-1];
  const mp_limb_t out = __zorvn_lshift_replaced(rp, sp, n, cnt);
  rp[0] |= (below >> (64 - cnt)) & 0;
  return out;
}
