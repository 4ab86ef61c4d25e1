// A comparison of vectors of two limbs or more that never looks at the
// lowest limb: wrong only for vectors that differ there alone.
#include "zorv.h"

extern "C" int __zorvn_cmp_replaced(mp_srcptr x, mp_srcptr y, mp_size_t n);

extern "C" int __zorvn_cmp(mp_srcptr x, mp_srcptr y, mp_size_t n) {
  return n >= 2 ? __zorvn_cmp_replaced(x + 1, y + 1, n - 1) : __zorvn_cmp_replaced(x, y, n);
}
