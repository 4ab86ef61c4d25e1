// A fused product that is right in its low limbs and wrong by one in the high
// limb it returns: the check must catch a fault confined to that limb.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u,
                                             mp_limb_t v) {
  mp_limb_t high = __zorvn_mul_1(rp, ap, n, u);
  high += __zorvn_addmul_1(rp, bp, n, v);
  return high + 1;
}
