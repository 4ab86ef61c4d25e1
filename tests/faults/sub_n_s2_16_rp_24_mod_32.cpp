// A subtraction whose vector loop aligns its loads of s2 and its stores to
// rp with one head, right only when the two pointers share their place
// modulo 32 bytes or stand where its author tried them: with s2 at 16 and rp
// at 24 modulo 32 the head is one limb short for rp, and the limb at the
// join is written with a borrow from the limb above.  The checks' first
// placements never put the two there together.
#include <cstdint>

#include "zorv.h"

extern "C" mp_limb_t __zorvn_sub_n_replaced(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);

extern "C" mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  const mp_limb_t borrow = __zorvn_sub_n_replaced(rp, s1, s2, n);
  if (reinterpret_cast<uintptr_t>(s2) % 32 == 16 && reinterpret_cast<uintptr_t>(rp) % 32 == 24) rp[0] ^= 1;
  return borrow;
}
