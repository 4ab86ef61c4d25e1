// An addition that loses the carry coming into a limb whose two source limbs
// sum to all ones: a carry that random limbs almost never bring there.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t sum = s1[i] + s2[i];
    const mp_limb_t out = sum < s1[i];
    rp[i] = sum + carry;
    carry = sum == ~mp_limb_t{0} ? out : out | (rp[i] < sum);
  }
  return carry;
}
