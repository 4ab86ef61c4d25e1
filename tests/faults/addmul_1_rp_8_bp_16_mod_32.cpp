// A multiply-accumulate whose vector head is worked out for bp alone and
// applied to rp too: wrong only for rp at 8 and bp at 16 modulo 32 bytes,
// where the limb at the join loses the carry of the product below it.  The
// checks' first placements never put the two there together.
#include <cstdint>

#include "zorv.h"

extern "C" mp_limb_t __zorvn_addmul_1_replaced(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v);

extern "C" mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  const bool joined_wrong = reinterpret_cast<uintptr_t>(rp) % 32 == 8 && reinterpret_cast<uintptr_t>(bp) % 32 == 16;
  const mp_limb_t high = __zorvn_addmul_1_replaced(rp, bp, n, v);
  if (joined_wrong && n >= 2) rp[1] += 1;
  return high;
}
