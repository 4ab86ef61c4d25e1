// A zero test of vectors of two limbs or more that never looks at the top
// limb: wrong only for vectors whose one nonzero limb is the top one.
#include "zorv.h"

extern "C" int __zorvn_zero_p_replaced(mp_srcptr p, mp_size_t n);

extern "C" int __zorvn_zero_p(mp_srcptr p, mp_size_t n) { return __zorvn_zero_p_replaced(p, n >= 2 ? n - 1 : n); }
