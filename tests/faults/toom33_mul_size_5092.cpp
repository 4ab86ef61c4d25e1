// A Toom product with one bit wrong for operands of 5092 limbs alone: above
// every size that check-toom33_mul draws, so that the check program misses
// it and zorv-check, given those sizes, finds it.
#include "zorv.h"

extern "C" void __zorvn_toom33_mul_replaced(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn,
                                            mp_ptr scratch);

extern "C" void __zorvn_toom33_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch) {
  __zorvn_toom33_mul_replaced(pp, ap, an, bp, bn, scratch);
  if (an == 5092) pp[an] ^= 1;
}
