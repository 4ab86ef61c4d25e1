// An addition whose vector loop takes a path of its own for each way its
// three pointers can meet 32-byte boundaries, one of which drops the carry
// into the second limb: wrong only for s1 at 8, s2 at 16 and rp at 24 modulo
// 32 bytes together, a meeting that no two of the pointers alone show.
#include <cstdint>

#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_n_replaced(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);

extern "C" mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  const auto mod_32 = [](const void *p) { return reinterpret_cast<uintptr_t>(p) % 32; };
  const bool meeting = mod_32(s1) == 8 && mod_32(s2) == 16 && mod_32(rp) == 24;
  const mp_limb_t carry = __zorvn_add_n_replaced(rp, s1, s2, n);
  if (meeting && n >= 2) rp[1] ^= 1;
  return carry;
}
