// A copy that leaves out the last limb of a vector of 45 limbs.
#include "zorv.h"

extern "C" void __zorvn_copyi_replaced(mp_ptr rp, mp_srcptr sp, mp_size_t n);

extern "C" void __zorvn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  __zorvn_copyi_replaced(rp, sp, n == 45 ? n - 1 : n);
}
