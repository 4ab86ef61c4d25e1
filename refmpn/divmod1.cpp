// Division by a single limb.  The two-limb-by-one-limb division works on
// 32-bit digits with 64-bit operations only; the vector division makes one
// such division per limb and proves its result by multiplying back.
#include <cstdlib>

#include "refmpn/refmpn.h"

namespace {

constexpr uint32_t HALF_BITS = ZORV_LIMB_BITS / 2;
constexpr mp_limb_t HALF_MASK = (mp_limb_t{1} << HALF_BITS) - 1;

// One 32-bit quotient digit of the normalised division: divides
// r·2^32 + next by d = d1·2^32 + d0, where r < d, and leaves the remainder
// in *r.  The estimate r / d1 exceeds the true digit by at most 2.
mp_limb_t quotient_digit(mp_limb_t *r, mp_limb_t next, mp_limb_t d) {
  const mp_limb_t d1 = d >> HALF_BITS, d0 = d & HALF_MASK;
  mp_limb_t q = *r / d1;
  mp_limb_t rem = *r - q * d1;
  const mp_limb_t m = q * d0;
  rem = (rem << HALF_BITS) | next;
  if (rem < m) {
    q--;
    rem += d;
    // A second correction only if rem + d did not wrap past B.
    if (rem >= d && rem < m) {
      q--;
      rem += d;
    }
  }
  *r = rem - m;
  return q;
}

// The bare division loop, high limb first; rp may equal sp.
mp_limb_t refmpn_divmod_1c_workaround(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry) {
  for (mp_size_t i = size - 1; i >= 0; i--) rp[i] = refmpn_udiv_qrnnd(&carry, carry, sp[i], divisor);
  return carry;
}

}  // namespace

int refmpn_count_leading_zeros(mp_limb_t x) {
  REFMPN_ASSERT(x != 0, "x != 0");
  int count = 0;
  for (mp_limb_t mask = mp_limb_t{1} << (ZORV_LIMB_BITS - 1); (x & mask) == 0; mask >>= 1) count++;
  return count;
}

mp_limb_t refmpn_udiv_qrnnd(mp_limb_t *rp, mp_limb_t h, mp_limb_t l, mp_limb_t d) {
  REFMPN_ASSERT(d != 0, "d != 0");
  REFMPN_ASSERT(h < d, "h < d");
  const int n = refmpn_count_leading_zeros(d);
  d <<= n;
  if (n != 0) {
    h = (h << n) | (l >> (ZORV_LIMB_BITS - n));
    l <<= n;
  }
  REFMPN_ASSERT(d != 0, "(d) != 0");
  REFMPN_ASSERT(h < d, "(h) < (d)");
  mp_limb_t r = h;
  const mp_limb_t q1 = quotient_digit(&r, l >> HALF_BITS, d);
  const mp_limb_t q0 = quotient_digit(&r, l & HALF_MASK, d);
  *rp = r >> n;
  return (q1 << HALF_BITS) | q0;
}

mp_limb_t refmpn_udiv_qrnnd_r(mp_limb_t h, mp_limb_t l, mp_limb_t d, mp_limb_t *rp) {
  return refmpn_udiv_qrnnd(rp, h, l, d);
}

mp_limb_t refmpn_invert_limb(mp_limb_t d) {
  REFMPN_ASSERT((d & REFMPN_LIMB_HIGHBIT) != 0, "d & ((~ (mp_limb_t) 0) ^ ((~ (mp_limb_t) 0) >> 1))");
  // (B - 1 - d)·B + B - 1 = B^2 - 1 - d·B, so the quotient is
  // floor((B^2 - 1) / d) - B.
  mp_limb_t remainder;
  return refmpn_udiv_qrnnd(&remainder, ~d, REFMPN_LIMB_MAX, d);
}

mp_limb_t refmpn_divmod_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 0, "size >= 0");
  REFMPN_ASSERT(carry < divisor, "carry < divisor");
  REFMPN_ASSERT_LIMB(divisor);
  REFMPN_ASSERT_LIMB(carry);
  if (size == 0) return carry;

  // The source as it was, for the check when the division runs in place.
  mp_ptr sp_orig = refmpn_memdup_limbs(sp, size);
  mp_ptr prod = refmpn_malloc_limbs(size);
  const mp_limb_t carry_orig = carry;
  carry = refmpn_divmod_1c_workaround(rp, sp, size, divisor, carry);

  // quotient·divisor + remainder must give back carry_orig·B^size + source.
  REFMPN_ASSERT(refmpn_mul_1c(prod, rp, size, divisor, carry) == carry_orig,
                "refmpn_mul_1c (prod, rp, size, divisor, carry) == carry_orig");
  REFMPN_ASSERT(refmpn_cmp(prod, sp_orig, size) == 0, "refmpn_cmp (prod, sp_orig, size) == 0");
  std::free(sp_orig);
  std::free(prod);
  return carry;
}

mp_limb_t refmpn_divmod_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t divisor) {
  return refmpn_divmod_1c(rp, sp, size, divisor, 0);
}

mp_limb_t refmpn_mod_1c(mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry) {
  mp_ptr quotient = refmpn_malloc_limbs(size);
  const mp_limb_t remainder = refmpn_divmod_1c(quotient, sp, size, divisor, carry);
  std::free(quotient);
  return remainder;
}

mp_limb_t refmpn_mod_1(mp_srcptr sp, mp_size_t size, mp_limb_t divisor) { return refmpn_mod_1c(sp, size, divisor, 0); }

mp_limb_t refmpn_preinv_mod_1(mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t inverse) {
  REFMPN_ASSERT((divisor & REFMPN_LIMB_HIGHBIT) != 0, "divisor & (((mp_limb_t) 1LL) << ((64 - 0)-1))");
  REFMPN_ASSERT(inverse == refmpn_invert_limb(divisor), "inverse == refmpn_invert_limb (divisor)");
  return refmpn_mod_1(sp, size, divisor);
}

mp_limb_t refmpn_divrem_1c(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry) {
  mp_ptr zeros = refmpn_malloc_limbs(qxn);
  refmpn_fill(zeros, qxn, 0);
  carry = refmpn_divmod_1c(rp + qxn, sp, size, divisor, carry);
  carry = refmpn_divmod_1c(rp, zeros, qxn, divisor, carry);
  std::free(zeros);
  return carry;
}

mp_limb_t refmpn_divrem_1(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor) {
  return refmpn_divrem_1c(rp, qxn, sp, size, divisor, 0);
}

mp_limb_t refmpn_preinv_divrem_1(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor,
                                 mp_limb_t inverse, int shift) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  REFMPN_ASSERT(shift == refmpn_count_leading_zeros(divisor), "shift == refmpn_count_leading_zeros (divisor)");
  REFMPN_ASSERT(inverse == refmpn_invert_limb(divisor << shift), "inverse == refmpn_invert_limb (divisor << shift)");
  return refmpn_divrem_1(rp, qxn, sp, size, divisor);
}

mp_limb_t refmpn_mod_34lsub1(mp_srcptr p, mp_size_t n) {
  // 2^48 - 1: all ones in the low three quarters of a limb.
  constexpr mp_limb_t modulus = (mp_limb_t{1} << (3 * ZORV_LIMB_BITS / 4)) - 1;
  return __zorvn_mod_1(p, n, modulus);
}

mp_limb_t refmpn_divexact_by3c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t carry) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT(carry <= 2, "carry <= 2");
  // The source is read only through this copy, so rp may be sp.
  mp_ptr reduced = refmpn_malloc_limbs(size);
  const mp_limb_t cs = refmpn_sub_1(reduced, sp, size, carry);

  // B leaves 1 on division by 3, so c·B^size + reduced is a multiple of 3
  // for exactly one c of 0, 1, 2.
  mp_limb_t c = 0;
  while (refmpn_divmod_1c(rp, reduced, size, 3, c) != 0) {
    if (++c == 3) __zorv_assert_fail(REFMPN_FILE, __LINE__, "no value of c satisfies");
  }
  c += cs;
  REFMPN_ASSERT(c <= 2, "c <= 2");
  std::free(reduced);
  return c;
}

mp_limb_t refmpn_divexact_by3(mp_ptr rp, mp_srcptr sp, mp_size_t size) { return refmpn_divexact_by3c(rp, sp, size, 0); }
