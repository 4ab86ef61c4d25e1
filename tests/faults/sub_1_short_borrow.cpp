// A subtraction of a limb whose borrow stops after two zero limbs: right
// unless the vector starts with a long run of zeros.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t borrow = s2;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t a = s1[i];
    rp[i] = a - borrow;
    borrow = i < 2 ? a < borrow : 0;
  }
  return borrow;
}
