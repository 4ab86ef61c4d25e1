// Additions and subtractions with error terms: besides the sum or difference,
// every carry (borrow) out of position i adds limb size-1-i of each companion
// vector into that vector's two-limb total.  The companion vectors are thus
// read from the top while the sum runs from the bottom.
#include <initializer_list>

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

// The report texts of the overlap checks that name a companion vector or the
// length of ep, for one, two and three companions: the single companion is
// yp, the others y1p, y2p and y3p.
struct CompanionTexts {
  const char *rp_on_y[3];
  const char *ep_on_s1, *ep_on_s2;
  const char *ep_on_y[3];
  const char *ep_on_rp;
};

const CompanionTexts COMPANION_TEXTS[] = {
    {{"! refmpn_overlap_p (rp, size, yp, size)"},
     "! refmpn_overlap_p (ep, 2, s1p, size)",
     "! refmpn_overlap_p (ep, 2, s2p, size)",
     {"! refmpn_overlap_p (ep, 2, yp, size)"},
     "! refmpn_overlap_p (ep, 2, rp, size)"},
    {{"! refmpn_overlap_p (rp, size, y1p, size)", "! refmpn_overlap_p (rp, size, y2p, size)"},
     "! refmpn_overlap_p (ep, 4, s1p, size)",
     "! refmpn_overlap_p (ep, 4, s2p, size)",
     {"! refmpn_overlap_p (ep, 4, y1p, size)", "! refmpn_overlap_p (ep, 4, y2p, size)"},
     "! refmpn_overlap_p (ep, 4, rp, size)"},
    {{"! refmpn_overlap_p (rp, size, y1p, size)", "! refmpn_overlap_p (rp, size, y2p, size)",
      "! refmpn_overlap_p (rp, size, y3p, size)"},
     "! refmpn_overlap_p (ep, 6, s1p, size)",
     "! refmpn_overlap_p (ep, 6, s2p, size)",
     {"! refmpn_overlap_p (ep, 6, y1p, size)", "! refmpn_overlap_p (ep, 6, y2p, size)",
      "! refmpn_overlap_p (ep, 6, y3p, size)"},
     "! refmpn_overlap_p (ep, 6, rp, size)"},
};

// The whole family: step is adc or sbb, ys the companion vectors.  Every
// check comes before the first write.
mp_limb_t sum_with_error_terms(limb_step step, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep,
                               std::initializer_list<mp_srcptr> ys, mp_size_t size, mp_limb_t carry) {
  const size_t count = ys.size();
  const mp_srcptr *y = ys.begin();
  const CompanionTexts &texts = COMPANION_TEXTS[count - 1];
  const mp_size_t esize = 2 * static_cast<mp_size_t>(count);
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s1p, size), "refmpn_overlap_fullonly_p (rp, s1p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, s2p, size), "refmpn_overlap_fullonly_p (rp, s2p, size)");
  for (size_t j = 0; j < count; j++) REFMPN_ASSERT(!refmpn_overlap_p(rp, size, y[j], size), texts.rp_on_y[j]);
  REFMPN_ASSERT(!refmpn_overlap_p(ep, esize, s1p, size), texts.ep_on_s1);
  REFMPN_ASSERT(!refmpn_overlap_p(ep, esize, s2p, size), texts.ep_on_s2);
  for (size_t j = 0; j < count; j++) REFMPN_ASSERT(!refmpn_overlap_p(ep, esize, y[j], size), texts.ep_on_y[j]);
  REFMPN_ASSERT(!refmpn_overlap_p(ep, esize, rp, size), texts.ep_on_rp);
  REFMPN_ASSERT(carry == 0 || carry == 1, "carry == 0 || carry == 1");
  REFMPN_ASSERT(size >= 1, "size >= 1");

  refmpn_zero(ep, esize);
  for (mp_size_t i = 0; i < size; i++) {
    carry = step(&rp[i], s1p[i], s2p[i], carry);
    if (carry == 1)
      for (size_t j = 0; j < count; j++) accumulate(ep + 2 * j, y[j][size - 1 - i]);
  }
  return carry;
}

}  // namespace

mp_limb_t refmpn_add_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry) {
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, {yp}, size, carry);
}

mp_limb_t refmpn_sub_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry) {
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, {yp}, size, carry);
}

mp_limb_t refmpn_add_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry) {
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, {y1p, y2p}, size, carry);
}

mp_limb_t refmpn_sub_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry) {
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, {y1p, y2p}, size, carry);
}

mp_limb_t refmpn_add_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry) {
  return sum_with_error_terms(adc, rp, s1p, s2p, ep, {y1p, y2p, y3p}, size, carry);
}

mp_limb_t refmpn_sub_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry) {
  return sum_with_error_terms(sbb, rp, s1p, s2p, ep, {y1p, y2p, y3p}, size, carry);
}
