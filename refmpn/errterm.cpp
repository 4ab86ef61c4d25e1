// Additions and subtractions with error terms: besides the sum or difference,
// every carry (borrow) out of position i adds limb size-1-i of each companion
// vector into that vector's two-limb total.  The companion vectors are thus
// read from the top while the sum runs from the bottom.
#include "refmpn/refmpn.h"

namespace {

using limb_step = mp_limb_t (*)(mp_limb_t *, mp_limb_t, mp_limb_t, mp_limb_t);

// Adds a selected limb into the two-limb total at total.
void accumulate(mp_ptr total, mp_limb_t limb) {
  const mp_limb_t c = ref_addc_limb(&total[0], total[0], limb);
  // Each total stays below size·B, far from 2^128.
  const mp_limb_t carry2 = ref_addc_limb(&total[1], total[1], c);
  REFMPN_ASSERT(carry2 == 0, "carry2 == 0");
}

// The loop shared by the family, after each routine's own checks: step is
// adc or sbb, ys[0] to ys[count-1] the companion vectors.
mp_limb_t sum_with_error_terms(limb_step step, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep,
                               const mp_srcptr *ys, int count, mp_size_t size, mp_limb_t carry) {
  refmpn_zero(ep, 2 * count);
  for (mp_size_t i = 0; i < size; i++) {
    carry = step(&rp[i], s1p[i], s2p[i], carry);
    if (carry == 1)
      for (int j = 0; j < count; j++) accumulate(ep + 2 * j, ys[j][size - 1 - i]);
  }
  return carry;
}

void check_err1(mp_srcptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_srcptr ep, mp_srcptr yp, mp_size_t size,
                mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s1p, size), "refmpn_overlap_fullonly_p (rp, s1p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s2p, size), "refmpn_overlap_fullonly_p (rp, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, yp, size), "! refmpn_overlap_p (rp, size, yp, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 2, s1p, size), "! refmpn_overlap_p (ep, 2, s1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 2, s2p, size), "! refmpn_overlap_p (ep, 2, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 2, yp, size), "! refmpn_overlap_p (ep, 2, yp, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 2, rp, size), "! refmpn_overlap_p (ep, 2, rp, size)");
  REFMPN_ASSERT(carry == 0 || carry == 1, "carry == 0 || carry == 1");
  REFMPN_ASSERT(size >= 1, "size >= 1");
}

void check_err2(mp_srcptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_srcptr ep, mp_srcptr y1p, mp_srcptr y2p,
                mp_size_t size, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s1p, size), "refmpn_overlap_fullonly_p (rp, s1p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s2p, size), "refmpn_overlap_fullonly_p (rp, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y1p, size), "! refmpn_overlap_p (rp, size, y1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y2p, size), "! refmpn_overlap_p (rp, size, y2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 4, s1p, size), "! refmpn_overlap_p (ep, 4, s1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 4, s2p, size), "! refmpn_overlap_p (ep, 4, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 4, y1p, size), "! refmpn_overlap_p (ep, 4, y1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 4, y2p, size), "! refmpn_overlap_p (ep, 4, y2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 4, rp, size), "! refmpn_overlap_p (ep, 4, rp, size)");
  REFMPN_ASSERT(carry == 0 || carry == 1, "carry == 0 || carry == 1");
  REFMPN_ASSERT(size >= 1, "size >= 1");
}

void check_err3(mp_srcptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_srcptr ep, mp_srcptr y1p, mp_srcptr y2p,
                mp_srcptr y3p, mp_size_t size, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s1p, size), "refmpn_overlap_fullonly_p (rp, s1p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s2p, size), "refmpn_overlap_fullonly_p (rp, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y1p, size), "! refmpn_overlap_p (rp, size, y1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y2p, size), "! refmpn_overlap_p (rp, size, y2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y3p, size), "! refmpn_overlap_p (rp, size, y3p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, s1p, size), "! refmpn_overlap_p (ep, 6, s1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, s2p, size), "! refmpn_overlap_p (ep, 6, s2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, y1p, size), "! refmpn_overlap_p (ep, 6, y1p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, y2p, size), "! refmpn_overlap_p (ep, 6, y2p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, y3p, size), "! refmpn_overlap_p (ep, 6, y3p, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(ep, 6, rp, size), "! refmpn_overlap_p (ep, 6, rp, size)");
  REFMPN_ASSERT(carry == 0 || carry == 1, "carry == 0 || carry == 1");
  REFMPN_ASSERT(size >= 1, "size >= 1");
}

}  // namespace

mp_limb_t refmpn_add_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry) {
  check_err1(rp, s1p, s2p, ep, yp, size, carry);
  const mp_srcptr ys[] = {yp};
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, ys, 1, size, carry);
}

mp_limb_t refmpn_sub_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry) {
  check_err1(rp, s1p, s2p, ep, yp, size, carry);
  const mp_srcptr ys[] = {yp};
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, ys, 1, size, carry);
}

mp_limb_t refmpn_add_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry) {
  check_err2(rp, s1p, s2p, ep, y1p, y2p, size, carry);
  const mp_srcptr ys[] = {y1p, y2p};
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, ys, 2, size, carry);
}

mp_limb_t refmpn_sub_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry) {
  check_err2(rp, s1p, s2p, ep, y1p, y2p, size, carry);
  const mp_srcptr ys[] = {y1p, y2p};
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, ys, 2, size, carry);
}

mp_limb_t refmpn_add_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry) {
  check_err3(rp, s1p, s2p, ep, y1p, y2p, y3p, size, carry);
  const mp_srcptr ys[] = {y1p, y2p, y3p};
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, ys, 3, size, carry);
}

mp_limb_t refmpn_sub_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry) {
  check_err3(rp, s1p, s2p, ep, y1p, y2p, y3p, size, carry);
  const mp_srcptr ys[] = {y1p, y2p, y3p};
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, ys, 3, size, carry);
}
