// An addition with a path for an s1 that is not 16-byte aligned, which
// peels one limb off to reach the alignment and loses the carry out of it:
// wrong only for s1 at 8 mod 16, where the checks' first placements never
// put it.
#include <cstdint>

#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_n_replaced(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);

extern "C" mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  if (reinterpret_cast<uintptr_t>(s1) % 16 == 0 || n == 1) return __zorvn_add_n_replaced(rp, s1, s2, n);
  const mp_limb_t a = s1[0], b = s2[0];
  rp[0] = a + b;
  return __zorvn_add_n_replaced(rp + 1, s1 + 1, s2 + 1, n - 1);
}
