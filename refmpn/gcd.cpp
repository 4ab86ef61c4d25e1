// Greatest common divisors by the plain binary method: remove the factors of
// two, subtract the smaller odd number from the larger, repeat until the
// difference is zero.
#include <utility>

#include "refmpn/refmpn.h"

// Even arguments are accepted, but a shared factor of two is lost: for 4 and 6 the shifts leave 1
// and 3, and the result is 1, not 2. Callers put the common twos back themselves.
mp_limb_t refmpn_gcd_11(mp_limb_t x, mp_limb_t y) {
  REFMPN_ASSERT(x > 0, "x > 0");
  REFMPN_ASSERT(y > 0, "y > 0");
  do {
    while ((x & 1) == 0) x >>= 1;
    while ((y & 1) == 0) y >>= 1;
    if (x < y) std::swap(x, y);
    // Both are odd here, so the difference is even and the next pass shifts it at least once.
    // After the swap y is the smaller, nonzero one, so it still holds the divisor when x reaches
    // zero.
    x -= y;
  } while (x != 0);
  return y;
}

namespace {

// Halves the two-limb number hi:lo.
void halve(mp_limb_t *hi, mp_limb_t *lo) {
  *lo = (*hi << (ZORV_LIMB_BITS - 1)) | (*lo >> 1);
  *hi >>= 1;
}

}  // namespace

refmpn_double_limb refmpn_gcd_22(mp_limb_t x1, mp_limb_t x0, mp_limb_t y1, mp_limb_t y0) {
  REFMPN_ASSERT((x0 & 1) != 0, "(x0 & 1) != 0");
  REFMPN_ASSERT((y0 & 1) != 0, "(y0 & 1) != 0");
  do {
    while ((x0 & 1) == 0) halve(&x1, &x0);
    while ((y0 & 1) == 0) halve(&y1, &y0);
    if (x1 < y1 || (x1 == y1 && x0 < y0)) {
      std::swap(x1, y1);
      std::swap(x0, y0);
    }
    // The high limb goes first, because its borrow compares the low limbs before x0 is
    // overwritten.
    x1 = x1 - y1 - (x0 < y0 ? 1 : 0);
    x0 -= y0;
  } while (x1 != 0 || x0 != 0);
  // Low limb first.
  return {y0, y1};
}

mp_limb_t refmpn_gcd_1(mp_srcptr xp, mp_size_t xsize, mp_limb_t y) {
  REFMPN_ASSERT(y != 0, "y != 0");
  REFMPN_ASSERT(!refmpn_zero_p(xp, xsize), "! refmpn_zero_p (xp, xsize)");
  REFMPN_ASSERT_LIMB(y);
  // Reducing modulo y keeps the divisor and leaves one limb. A zero remainder means y divides the
  // vector, and refmpn_gcd_11 would refuse it.
  mp_limb_t x = refmpn_mod_1(xp, xsize, y);
  if (x == 0) return y;
  // The common factor of two, which the odd gcd below leaves out.
  int twos = 0;
  // For 20 and 12 the remainder 8 and 12 become 2 and 3 with twos = 2; the odd part is 1, and 1 <<
  // 2 gives 4.
  while ((x & 1) == 0 && (y & 1) == 0) {
    x >>= 1;
    y >>= 1;
    twos++;
  }
  return refmpn_gcd_11(x, y) << twos;
}

int refmpn_count_trailing_zeros(mp_limb_t x) {
  REFMPN_ASSERT(x != 0, "x != 0");
  REFMPN_ASSERT_LIMB(x);
  int count = 0;
  for (; (x & 1) == 0; x >>= 1) count++;
  return count;
}

// Divides in place and returns the number of bits removed. The length stays size, with zeros
// filling the top, so callers normalize afterwards.
mp_size_t refmpn_strip_twos(mp_ptr p, mp_size_t size) {
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT(!refmpn_zero_p(p, size), "! refmpn_zero_p (p, size)");
  mp_size_t limbs = 0;
  // Whole zero limbs go first; this ends because the vector is not zero, and it leaves a shift
  // smaller than a limb.
  for (; p[0] == 0; limbs++) {
    refmpn_copyi(p, p + 1, size - 1);
    p[size - 1] = 0;
  }
  const int shift = refmpn_count_trailing_zeros(p[0]);
  if (shift != 0) refmpn_rshift(p, p, size, static_cast<uint32_t>(shift));
  return limbs * ZORV_LIMB_BITS + shift;
}

// Both operands are used as working space and destroyed. The return value is the limb count of the
// result at gp.
mp_limb_t refmpn_gcd(mp_ptr gp, mp_ptr xp, mp_size_t xsize, mp_ptr yp, mp_size_t ysize) {
  REFMPN_ASSERT(ysize >= 1, "ysize >= 1");
  REFMPN_ASSERT(xsize >= ysize, "xsize >= ysize");
  REFMPN_ASSERT((xp[0] & 1) != 0, "(xp[0] & 1) != 0");
  REFMPN_ASSERT((yp[0] & 1) != 0, "(yp[0] & 1) != 0");
  REFMPN_ASSERT(yp[ysize - 1] != 0, "yp[ysize-1] != 0");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(gp, xp, xsize), "refmpn_overlap_fullonly_p (gp, xp, xsize)");
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(gp, yp, ysize), "refmpn_overlap_fullonly_p (gp, yp, ysize)");
  REFMPN_ASSERT(!refmpn_overlap_p(xp, xsize, yp, ysize), "! refmpn_overlap_p (xp, xsize, yp, ysize)");
  if (xsize == ysize)
    REFMPN_ASSERT(refmpn_msbone(xp[xsize - 1]) >= refmpn_msbone(yp[ysize - 1]),
                  "refmpn_msbone (xp[xsize-1]) >= refmpn_msbone (yp[ysize-1])");

  xsize = refmpn_normalize(xp, xsize);
  ysize = refmpn_normalize(yp, ysize);
  for (;;) {
    const int order = refmpn_cmp_twosizes(xp, xsize, yp, ysize);
    if (order == 0) break;
    if (order < 0) {
      std::swap(xp, yp);
      std::swap(xsize, ysize);
    }
    // The subtraction itself is the checked expression, so the macro must evaluate it exactly
    // once.
    REFMPN_ASSERT(refmpn_sub(xp, xp, xsize, yp, ysize) == 0, "(refmpn_sub (xp, xp, xsize, yp, ysize)) == 0");
    // The difference of two odd numbers is even and not zero.
    refmpn_strip_twos(xp, xsize);
    xsize = refmpn_normalize(xp, xsize);
  }
  // Both vectors are equal now, so either could be copied, whichever way the swaps left the
  // pointers.
  refmpn_copyi(gp, xp, xsize);
  return static_cast<mp_limb_t>(xsize);
}
