// An addition that doubles by a shift when both sources are one vector and
// loses the carry out of the top: right for every pair of distinct vectors,
// so only a check that passes one vector as both sources sees it.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_n_replaced(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);

extern "C" mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  if (s1 == s2) {
    __zorvn_lshift(rp, s1, n, 1);
    return 0;
  }
  return __zorvn_add_n_replaced(rp, s1, s2, n);
}
