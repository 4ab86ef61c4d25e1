// Addition and subtraction of limb vectors, comparison, zero test and copy.
#include "internal.h"

extern "C" {

mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t a = s1[i];
    const mp_limb_t sum = a + s2[i];
    const mp_limb_t out = sum + carry;
    carry = (sum < a) | (out < sum);
    rp[i] = out;
  }
  return carry;
}

mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  mp_limb_t borrow = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t a = s1[i];
    const mp_limb_t b = s2[i];
    const mp_limb_t diff = a - b;
    rp[i] = diff - borrow;
    borrow = (a < b) | (diff < borrow);
  }
  return borrow;
}

mp_limb_t __zorvn_add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t carry = s2;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t sum = s1[i] + carry;
    carry = sum < carry;
    rp[i] = sum;
  }
  return carry;
}

mp_limb_t __zorvn_sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t borrow = s2;
  for (mp_size_t i = 0; i < n; i++) {
    const mp_limb_t a = s1[i];
    rp[i] = a - borrow;
    borrow = a < borrow;
  }
  return borrow;
}

int __zorvn_cmp(mp_srcptr x, mp_srcptr y, mp_size_t n) {
  for (mp_size_t i = n - 1; i >= 0; i--) {
    if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
  }
  return 0;
}

int __zorvn_zero_p(mp_srcptr p, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) {
    if (p[i] != 0) return 0;
  }
  return 1;
}

void __zorvn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) rp[i] = sp[i];
}

}  // extern "C"
