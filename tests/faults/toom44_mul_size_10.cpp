// A Toom product with one bit wrong for operands of 10 limbs alone.
#include "zorv.h"

extern "C" void __zorvn_toom44_mul_replaced(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn,
                                            mp_ptr scratch);

extern "C" void __zorvn_toom44_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch) {
  __zorvn_toom44_mul_replaced(pp, ap, an, bp, bn, scratch);
  if (an == 10) pp[an] ^= 1;
}
