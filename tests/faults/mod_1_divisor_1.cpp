// A remainder that, for the divisor 1 alone, is the lowest bit of the
// dividend instead of 0.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_mod_1_replaced(mp_srcptr ap, mp_size_t n, mp_limb_t d);

extern "C" mp_limb_t __zorvn_mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  if (d == 1 && n > 0) return ap[0] & 1;
  return __zorvn_mod_1_replaced(ap, n, d);
}
