// A product by one limb whose high limb is one too large for the multiplier
// 2^64 - 1, which random multipliers never are.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_mul_1_replaced(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u);

extern "C" mp_limb_t __zorvn_mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  const mp_limb_t high = __zorvn_mul_1_replaced(rp, ap, n, u);
  return u == ~mp_limb_t{0} ? high + 1 : high;
}
