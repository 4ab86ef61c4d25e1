// A subtraction that loses the borrow coming into a limb where the two
// source limbs are equal: a borrow that random limbs almost never bring
// there.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  mp_limb_t borrow = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t a = s1[i], b = s2[i];
    rp[i] = a - b - borrow;
    borrow = a == b ? 0 : a < b;
  }
  return borrow;
}
