// Limb products and multiply-accumulate.  The two-limb product is formed from
// 32-bit halves in plain 64-bit arithmetic; everything else is built on it
// and on the vector additions.
#include <cstdlib>

#include "refmpn/refmpn.h"

namespace {

constexpr uint32_t HALF_BITS = ZORV_LIMB_BITS / 2;
constexpr mp_limb_t HALF_MASK = (mp_limb_t{1} << HALF_BITS) - 1;

// Adds the cross term s·2^32 to hi:lo.
void add_cross_term(mp_limb_t *hi, mp_limb_t *lo, mp_limb_t s) {
  *hi += s >> HALF_BITS;
  s <<= HALF_BITS;
  *lo += s;
  if (*lo < s) *hi += 1;
}

}  // namespace

mp_limb_t refmpn_umul_ppmm(mp_limb_t *lo, mp_limb_t x, mp_limb_t y) {
  const mp_limb_t xh = x >> HALF_BITS, xl = x & HALF_MASK;
  const mp_limb_t yh = y >> HALF_BITS, yl = y & HALF_MASK;
  *lo = xl * yl;
  mp_limb_t hi = xh * yh;
  add_cross_term(&hi, lo, xl * yh);
  add_cross_term(&hi, lo, xh * yl);
  return hi;
}

mp_limb_t refmpn_umul_ppmm_r(mp_limb_t x, mp_limb_t y, mp_limb_t *lo) { return refmpn_umul_ppmm(lo, x, y); }

mp_limb_t refmpn_mul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_low_to_high_p(rp, sp, size), "refmpn_overlap_low_to_high_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT_LIMB(multiplier);
  REFMPN_ASSERT_LIMB(carry);
  for (mp_size_t i = 0; i < size; i++) {
    mp_limb_t lo;
    mp_limb_t hi = refmpn_umul_ppmm(&lo, sp[i], multiplier);
    // The high limb of a limb product is at most B - 2, so hi + 1 fits.
    REFMPN_ASSERT(ref_addc_limb(&hi, hi, ref_addc_limb(&lo, lo, carry)) == 0,
                  "(ref_addc_limb (&hi, hi, ref_addc_limb (&lo, lo, carry))) == 0");
    rp[i] = lo;
    carry = hi;
  }
  return carry;
}

mp_limb_t refmpn_mul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier) {
  return refmpn_mul_1c(rp, sp, size, multiplier, 0);
}

namespace {

// {rp, size} plus or minus {sp, size}·multiplier + carry, through scratch so
// that rp may be sp itself.
mp_limb_t accumulate_product(mp_limb_t (*combine)(mp_ptr, mp_srcptr, mp_srcptr, mp_size_t), mp_ptr rp, mp_srcptr sp,
                             mp_size_t size, mp_limb_t multiplier, mp_limb_t carry) {
  mp_ptr product = refmpn_malloc_limbs(size);
  const mp_limb_t high = refmpn_mul_1c(product, sp, size, multiplier, carry);
  // The product is at most B^(size+1) - B^size: when its high limb is B - 1
  // its low limbs are zero, combining them carries nothing, and the sum
  // below cannot wrap.
  const mp_limb_t c = combine(rp, rp, product, size);
  std::free(product);
  return high + c;
}

}  // namespace

mp_limb_t refmpn_addmul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  return accumulate_product(refmpn_add_n, rp, sp, size, multiplier, carry);
}

mp_limb_t refmpn_addmul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier) {
  return refmpn_addmul_1c(rp, sp, size, multiplier, 0);
}

mp_limb_t refmpn_submul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  return accumulate_product(refmpn_sub_n, rp, sp, size, multiplier, carry);
}

mp_limb_t refmpn_submul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier) {
  return refmpn_submul_1c(rp, sp, size, multiplier, 0);
}

mp_limb_t refmpn_mul_N(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult, mp_size_t msize) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(dst, src, size), "refmpn_overlap_fullonly_p (dst, src, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(dst, size + msize - 1, mult, msize),
                "! refmpn_overlap_p (dst, size+msize-1, mult, msize)");
  REFMPN_ASSERT(size >= msize, "size >= msize");
  // The source may lie in the destination's upper limbs, which the product
  // overwrites: every read goes to a copy.
  mp_ptr copy = refmpn_malloc_limbs(size);
  refmpn_copyi(copy, src, size);
  dst[size] = refmpn_mul_1(dst, copy, size, mult[0]);
  for (mp_size_t i = 1; i < msize - 1; i++) dst[size + i] = refmpn_addmul_1(dst + i, copy, size, mult[i]);
  const mp_limb_t top = refmpn_addmul_1(dst + msize - 1, copy, size, mult[msize - 1]);
  std::free(copy);
  return top;
}

mp_limb_t refmpn_addmul_N(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult, mp_size_t msize) {
  REFMPN_ASSERT(dst == src || !refmpn_overlap_p(dst, size + msize - 1, src, size),
                "dst == src || ! refmpn_overlap_p (dst, size+msize-1, src, size)");
  REFMPN_ASSERT(!refmpn_overlap_p(dst, size + msize - 1, mult, msize),
                "! refmpn_overlap_p (dst, size+msize-1, mult, msize)");
  REFMPN_ASSERT(size >= msize, "size >= msize");
  mp_ptr copy = refmpn_malloc_limbs(size);
  refmpn_copyi(copy, src, size);
  // dst[size + i] is written here before anything reads it.
  for (mp_size_t i = 0; i < msize - 1; i++) dst[size + i] = refmpn_addmul_1(dst + i, copy, size, mult[i]);
  const mp_limb_t top = refmpn_addmul_1(dst + msize - 1, copy, size, mult[msize - 1]);
  std::free(copy);
  return top;
}

// The members with a fixed multiplier size forward to the general routines:
// FIXED_SIZE(mul, 2) defines refmpn_mul_2, and so on.
#define FIXED_SIZE(family, msize)                                                                  \
  mp_limb_t refmpn_##family##_##msize(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult) { \
    return refmpn_##family##_N(dst, src, size, mult, msize);                                       \
  }

FIXED_SIZE(mul, 2)
FIXED_SIZE(mul, 3)
FIXED_SIZE(mul, 4)
FIXED_SIZE(mul, 5)
FIXED_SIZE(mul, 6)
FIXED_SIZE(addmul, 2)
FIXED_SIZE(addmul, 3)
FIXED_SIZE(addmul, 4)
FIXED_SIZE(addmul, 5)
FIXED_SIZE(addmul, 6)
FIXED_SIZE(addmul, 7)
FIXED_SIZE(addmul, 8)

#undef FIXED_SIZE
