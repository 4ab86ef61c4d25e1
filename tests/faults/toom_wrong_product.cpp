// Toom products that come back wrong: the product is formed by schoolbook
// rows, then its upper half is set to all ones and its lowest limb to a tag
// naming the routine.  A caller that adds chunk products must see a carry
// that no exact product gives, and a check can read from the lowest limb
// which routine made a product.  Like zorv/toom.cpp, whose place it takes,
// it defines the routines under the library's internal names.
#include "internal.h"

namespace {

void wrong_product(mp_ptr pp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t tag) {
  if (n <= 0) return;
  pp[n] = zorv::mul_1(pp, ap, n, bp[0]);
  for (mp_size_t i = 1; i < n; i++) pp[n + i] = zorv::addmul_1(pp + i, ap, n, bp[i]);
  for (mp_size_t i = n; i < 2 * n; i++) pp[i] = ~mp_limb_t{0};
  pp[0] = tag;
}

}  // namespace

void zorv::toom22_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t, mp_ptr) {
  wrong_product(pp, ap, bp, an, 0x22);
}

void zorv::toom33_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t, mp_ptr) {
  wrong_product(pp, ap, bp, an, 0x33);
}

void zorv::toom44_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t, mp_ptr) {
  wrong_product(pp, ap, bp, an, 0x44);
}

void zorv::toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t, mp_ptr) {
  wrong_product(pp, ap, bp, an, 0x66);
}

ZORV_EXPORT(__zorvn_toom22_mul, toom22_mul);
ZORV_EXPORT(__zorvn_toom33_mul, toom33_mul);
ZORV_EXPORT(__zorvn_toom44_mul, toom44_mul);
ZORV_EXPORT(__zorvn_toom6h_mul, toom6h_mul);
