// A subtraction of a limb that, out of place, leaves the top limb of its
// destination alone when that limb already holds all ones, taking it for
// the borrow's all ones: right for every operand, wrong only for that old
// content of a destination that it should only write.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_sub_1_replaced(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2);

extern "C" mp_limb_t __zorvn_sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  if (rp == s1 || rp[n - 1] != ~mp_limb_t{0}) return __zorvn_sub_1_replaced(rp, s1, n, s2);
  const mp_limb_t borrow = __zorvn_sub_1_replaced(rp, s1, n - 1, s2);
  return borrow != 0 && s1[n - 1] == 0;
}
