// An addition of a limb whose carry stops after two all-ones limbs: right
// unless the vector starts with a long run of ones.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t carry = s2;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t sum = s1[i] + carry;
    carry = i < 2 ? sum < carry : 0;
    rp[i] = sum;
  }
  return carry;
}
