// A Toom product with one bit wrong for operands of 1495 limbs alone.
#include "zorv.h"

extern "C" void __zorvn_toom6h_mul_replaced(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn,
                                            mp_ptr scratch);

extern "C" void __zorvn_toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch) {
  __zorvn_toom6h_mul_replaced(pp, ap, an, bp, bn, scratch);
  if (an == 1495) pp[an] ^= 1;
}
