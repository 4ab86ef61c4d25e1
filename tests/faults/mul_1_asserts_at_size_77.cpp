// A product by one limb that fails an assertion of the library for 77 limbs
// alone, as a routine that checks its own work would: the process ends in
// the middle of a case, which zorv-check must still name.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_mul_1_replaced(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u);

extern "C" mp_limb_t __zorvn_mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  if (n == 77) __zorv_assert_fail("mul.cpp", 77, "the product checks out");
  return __zorvn_mul_1_replaced(rp, ap, n, u);
}
