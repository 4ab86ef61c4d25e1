// Carry primitives and the additions and subtractions built on them.  The
// vector routines walk from the least significant limb upward, reading each
// source limb before the destination limb of the same index is written.
#include <cstdlib>

#include "refmpn/refmpn.h"

void refmpn_sub_ddmmss(mp_limb_t *rh, mp_limb_t *rl, mp_limb_t ah, mp_limb_t al, mp_limb_t bh, mp_limb_t bl) {
  *rl = al - bl;
  *rh = ah - bh - (al < bl ? 1 : 0);
}

mp_limb_t ref_addc_limb(mp_limb_t *w, mp_limb_t x, mp_limb_t y) {
  REFMPN_ASSERT_LIMB(x);
  REFMPN_ASSERT_LIMB(y);
  const mp_limb_t sum = x + y;
  *w = sum;
  return sum < x;
}

mp_limb_t ref_subc_limb(mp_limb_t *w, mp_limb_t x, mp_limb_t y) {
  REFMPN_ASSERT_LIMB(x);
  REFMPN_ASSERT_LIMB(y);
  const mp_limb_t difference = x - y;
  *w = difference;
  return difference > x;
}

namespace {

// The carry primitive of the addition or of the subtraction.
using LimbStep = mp_limb_t (*)(mp_limb_t *w, mp_limb_t x, mp_limb_t y);
using CarryStep = mp_limb_t (*)(mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c);
// A vector routine of the addition or of the subtraction.
using VectorStep = mp_limb_t (*)(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
using LimbVectorStep = mp_limb_t (*)(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n);

// Each routine below serves both directions: step is the addition's or the
// subtraction's member, and the carries are borrows for the subtraction.

mp_limb_t with_carry_in(LimbStep step, mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c) {
  REFMPN_ASSERT_LIMB(x);
  REFMPN_ASSERT_LIMB(y);
  REFMPN_ASSERT(c == 0 || c == 1, "c == 0 || c == 1");
  // At most one of the two steps carries.
  const mp_limb_t r = step(w, x, y);
  return r + step(w, *w, c);
}

mp_limb_t vector_and_limb(LimbStep step, mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT_LIMB(n);
  for (mp_size_t i = 0; i < size; i++) n = step(&rp[i], sp[i], n);
  return n;
}

mp_limb_t two_vectors(CarryStep step, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(rp, s1p, s2p, size),
                "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)");
  REFMPN_ASSERT(carry == 0 || carry == 1, "carry == 0 || carry == 1");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  for (mp_size_t i = 0; i < size; i++) carry = step(&rp[i], s1p[i], s2p[i], carry);
  return carry;
}

mp_limb_t conditional(VectorStep step, mp_limb_t cnd, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  if (cnd != 0) return step(rp, s1p, s2p, size);
  refmpn_copyi(rp, s1p, size);
  return 0;
}

// The equal-length low part by step, the carry through the rest of s1 by
// propagate.  The overlap checks of both calls run first, with the texts
// that the calls report, so that an overlap refused in the high part leaves
// rp as it was.
mp_limb_t unequal_lengths(VectorStep step, LimbVectorStep propagate, mp_ptr rp, mp_srcptr s1p, mp_size_t s1size,
                          mp_srcptr s2p, mp_size_t s2size) {
  REFMPN_ASSERT(s1size >= s2size, "s1size >= s2size");
  REFMPN_ASSERT(s2size >= 1, "s2size >= 1");
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(rp, s1p, s2p, s2size),
                "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)");
  if (s1size != s2size)
    REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp + s2size, s1p + s2size, s1size - s2size),
                  "refmpn_overlap_fullonly_p (rp, sp, size)");
  mp_limb_t carry = step(rp, s1p, s2p, s2size);
  if (s1size != s2size) carry = propagate(rp + s2size, s1p + s2size, s1size - s2size, carry);
  return carry;
}

}  // namespace

mp_limb_t adc(mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c) { return with_carry_in(ref_addc_limb, w, x, y, c); }

mp_limb_t sbb(mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c) { return with_carry_in(ref_subc_limb, w, x, y, c); }

mp_limb_t refmpn_add_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n) {
  return vector_and_limb(ref_addc_limb, rp, sp, size, n);
}

mp_limb_t refmpn_sub_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n) {
  return vector_and_limb(ref_subc_limb, rp, sp, size, n);
}

mp_limb_t refmpn_add_nc(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry) {
  return two_vectors(adc, rp, s1p, s2p, size, carry);
}

mp_limb_t refmpn_sub_nc(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry) {
  return two_vectors(sbb, rp, s1p, s2p, size, carry);
}

mp_limb_t refmpn_add_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  return refmpn_add_nc(rp, s1p, s2p, size, 0);
}

mp_limb_t refmpn_sub_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  return refmpn_sub_nc(rp, s1p, s2p, size, 0);
}

mp_limb_t refmpn_cnd_add_n(mp_limb_t cnd, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  return conditional(refmpn_add_n, cnd, rp, s1p, s2p, size);
}

mp_limb_t refmpn_cnd_sub_n(mp_limb_t cnd, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  return conditional(refmpn_sub_n, cnd, rp, s1p, s2p, size);
}

mp_limb_t refmpn_neg(mp_ptr rp, mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(size >= 1, "size >= 1");
  mp_ptr zero = refmpn_malloc_limbs(size);
  refmpn_fill(zero, size, 0);
  const mp_limb_t borrow = refmpn_sub_n(rp, zero, sp, size);
  std::free(zero);
  return borrow;
}

mp_limb_t refmpn_add(mp_ptr rp, mp_srcptr s1p, mp_size_t s1size, mp_srcptr s2p, mp_size_t s2size) {
  return unequal_lengths(refmpn_add_n, refmpn_add_1, rp, s1p, s1size, s2p, s2size);
}

mp_limb_t refmpn_sub(mp_ptr rp, mp_srcptr s1p, mp_size_t s1size, mp_srcptr s2p, mp_size_t s2size) {
  return unequal_lengths(refmpn_sub_n, refmpn_sub_1, rp, s1p, s1size, s2p, s2size);
}

mp_limb_t refmpn_add_n_sub_nc(mp_ptr r1p, mp_ptr r2p, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry) {
  REFMPN_ASSERT(!refmpn_overlap_p(r1p, size, r2p, size), "! refmpn_overlap_p (r1p, size, r2p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(r1p, s1p, s2p, size),
                "refmpn_overlap_fullonly_two_p (r1p, s1p, s2p, size)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(r2p, s1p, s2p, size),
                "refmpn_overlap_fullonly_two_p (r2p, s1p, s2p, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  // The sum waits in scratch until the difference has read both sources, so
  // either result may lie on either source.
  mp_ptr sum = refmpn_malloc_limbs(size);
  const mp_limb_t sum_carry = refmpn_add_nc(sum, s1p, s2p, size, carry >> 1);
  const mp_limb_t difference_borrow = refmpn_sub_nc(r2p, s1p, s2p, size, carry & 1);
  refmpn_copyi(r1p, sum, size);
  std::free(sum);
  return 2 * sum_carry + difference_borrow;
}

mp_limb_t refmpn_add_n_sub_n(mp_ptr r1p, mp_ptr r2p, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  return refmpn_add_n_sub_nc(r1p, r2p, s1p, s2p, size, 0);
}
