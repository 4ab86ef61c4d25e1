// A Toom product with one bit wrong for operands of 6·(TOOM6_THRESHOLD - 1)
// + 1 limbs alone (1519 with zorv/tuning.h as it is), the size whose 6-way
// split makes pieces of TOOM6_THRESHOLD limbs, so that the pieces split six
// ways again.
#include "tuning.h"
#include "zorv.h"

extern "C" void __zorvn_toom6h_mul_replaced(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn,
                                            mp_ptr scratch);

extern "C" void __zorvn_toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch) {
  __zorvn_toom6h_mul_replaced(pp, ap, an, bp, bn, scratch);
  if (an == 6 * (zorv::TOOM6_THRESHOLD - 1) + 1) pp[an] ^= 1;
}
