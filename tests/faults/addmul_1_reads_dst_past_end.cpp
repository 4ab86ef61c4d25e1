// A multiply-accumulate that loads the destination limb above the one it
// adds into, ready for the next step, also after the last step: it reads
// rp[n], one limb past the end of the destination it reads.  Its results
// are right; only a destination that ends where the memory does shows it.
// The check reports: read outside its operands: rp + 1 limb past the end
#include "zorv.h"

extern "C" mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;
  mp_limb_t next = rp[0];
  for (mp_size_t i = 0; i < n; i++) {
    const unsigned __int128 t = static_cast<unsigned __int128>(bp[i]) * v + next + carry;
    next = static_cast<volatile mp_limb_t *>(rp)[i + 1];
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}
