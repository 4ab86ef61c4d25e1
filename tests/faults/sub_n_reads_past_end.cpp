// A subtraction unrolled by two that loads both limbs of s2 before it looks
// at the count: for an odd n it reads s2[n], one limb past the end, and
// throws it away.  Its results are right; only a source that ends where
// the memory does shows the read.
// The check reports: read outside its operands: s2 + 1 limb past the end
#include "zorv.h"

extern "C" mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  mp_limb_t borrow = 0;
  for (mp_size_t i = 0; i < n; i += 2) {
    // Through a volatile pointer, so that the compiler keeps the load.
    const mp_limb_t b0 = s2[i], b1 = static_cast<const volatile mp_limb_t *>(s2)[i + 1];
    const mp_limb_t a0 = s1[i];
    rp[i] = a0 - b0 - borrow;
    borrow = a0 < b0 || (a0 == b0 && borrow);
    if (i + 1 < n) {
      const mp_limb_t a1 = s1[i + 1];
      rp[i + 1] = a1 - b1 - borrow;
      borrow = a1 < b1 || (a1 == b1 && borrow);
    }
  }
  return borrow;
}
