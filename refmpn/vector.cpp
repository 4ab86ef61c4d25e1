// Elementary vector operations: filling, inspecting, single bits, copies and
// comparisons.  Each is one plain loop over the limbs.
#include <utility>

#include "refmpn/refmpn.h"

// A size of 0 writes nothing, which lets the zeroing helpers below pass an empty range.
void refmpn_fill(mp_ptr rp, mp_size_t size, mp_limb_t value) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  for (mp_size_t i = 0; i < size; i++) rp[i] = value;
}

void refmpn_zero(mp_ptr rp, mp_size_t size) { refmpn_fill(rp, size, 0); }

// Limbs below oldsize keep their values: sizes 2 and 5 clear rp[2] to rp[4], and equal sizes clear
// none.
void refmpn_zero_extend(mp_ptr rp, mp_size_t oldsize, mp_size_t newsize) {
  REFMPN_ASSERT(newsize >= oldsize, "newsize >= oldsize");
  refmpn_zero(rp + oldsize, newsize - oldsize);
}

// An empty vector counts as zero, which refmpn_cmp_twosizes needs when its sizes are equal.
int refmpn_zero_p(mp_srcptr rp, mp_size_t size) {
  for (mp_size_t i = 0; i < size; i++)
    if (rp[i] != 0) return 0;
  return 1;
}

// Only the count shrinks, the limbs stay as they are: {5, 0, 0} gives 1 and an all-zero vector
// gives 0.
mp_size_t refmpn_normalize(mp_srcptr rp, mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  while (size > 0 && rp[size - 1] == 0) size--;
  return size;
}

// For x = 6 the mask stops at 4. For x = 0 it is shifted out entirely, so the result is 0.
mp_limb_t refmpn_msbone(mp_limb_t x) {
  mp_limb_t mask = mp_limb_t{1} << (ZORV_LIMB_BITS - 1);
  while (mask != 0 && (x & mask) == 0) mask >>= 1;
  return mask;
}

mp_limb_t refmpn_msbone_mask(mp_limb_t x) {
  if (x == 0) return 0;
  // Doubling bit 63 wraps to 0, and 0 - 1 is then the all-ones mask.
  return (refmpn_msbone(x) << 1) - 1;
}

namespace {

constexpr mp_limb_t bit_in_limb(mp_bitcnt_t bit) { return mp_limb_t{1} << (bit % ZORV_LIMB_BITS); }

}  // namespace

void refmpn_setbit(mp_ptr rp, mp_bitcnt_t bit) { rp[bit / ZORV_LIMB_BITS] |= bit_in_limb(bit); }

void refmpn_clrbit(mp_ptr rp, mp_bitcnt_t bit) { rp[bit / ZORV_LIMB_BITS] &= ~bit_in_limb(bit); }

int refmpn_tstbit(mp_srcptr rp, mp_bitcnt_t bit) { return (rp[bit / ZORV_LIMB_BITS] & bit_in_limb(bit)) != 0; }

// No size bounds the scan, so the caller must ensure a clear bit exists at or above the starting
// one.
mp_bitcnt_t refmpn_scan0(mp_srcptr rp, mp_bitcnt_t bit) {
  while (refmpn_tstbit(rp, bit)) bit++;
  return bit;
}

mp_bitcnt_t refmpn_scan1(mp_srcptr rp, mp_bitcnt_t bit) {
  while (!refmpn_tstbit(rp, bit)) bit++;
  return bit;
}

// Going upward reads each source limb before a destination lying lower in memory overwrites it.
void refmpn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(refmpn_overlap_low_to_high_p(rp, sp, size), "refmpn_overlap_low_to_high_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 0, "size >= 0");
  for (mp_size_t i = 0; i < size; i++) rp[i] = sp[i];
}

// Going downward does the same for a destination lying higher.
void refmpn_copyd(mp_ptr rp, mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(refmpn_overlap_high_to_low_p(rp, sp, size), "refmpn_overlap_high_to_low_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 0, "size >= 0");
  for (mp_size_t i = size - 1; i >= 0; i--) rp[i] = sp[i];
}

void refmpn_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_p(rp, sp, size), "refmpn_overlap_fullonly_p (rp, sp, size)");
  refmpn_copyi(rp, sp, size);
}

void refmpn_copy_extend(mp_ptr wp, mp_size_t wsize, mp_srcptr xp, mp_size_t xsize) {
  REFMPN_ASSERT(wsize >= 0, "wsize >= 0");
  REFMPN_ASSERT(xsize >= 0, "xsize >= 0");
  // A longer x keeps only its high wsize limbs.
  if (xsize > wsize) {
    xp += xsize - wsize;
    xsize = wsize;
  }
  // x lands at the high end: with wsize 4 and xsize 2 it fills wp[2] and wp[3]. Copying before
  // zeroing lets x start out in the low limbs of wp.
  refmpn_copy(wp + wsize - xsize, xp, xsize);
  refmpn_zero(wp, wsize - xsize);
}

// The highest differing limb decides, so the walk starts at the top.
int refmpn_cmp(mp_srcptr xp, mp_srcptr yp, mp_size_t size) {
  REFMPN_ASSERT(size >= 1, "size >= 1");
  for (mp_size_t i = size - 1; i >= 0; i--) {
    if (xp[i] > yp[i]) return 1;
    if (xp[i] < yp[i]) return -1;
  }
  return 0;
}

int refmpn_cmp_allowzero(mp_srcptr xp, mp_srcptr yp, mp_size_t size) {
  if (size == 0) return 0;
  return refmpn_cmp(xp, yp, size);
}

int refmpn_cmp_twosizes(mp_srcptr xp, mp_size_t xsize, mp_srcptr yp, mp_size_t ysize) {
  int sign = 1;
  if (xsize < ysize) {
    std::swap(xp, yp);
    std::swap(xsize, ysize);
    sign = -1;
  }
  // x is now the longer operand; any nonzero excess limb makes it larger.
  if (!refmpn_zero_p(xp + ysize, xsize - ysize)) return sign;
  // refmpn_cmp asserts a size of at least 1, so the shorter operand may be empty only if the
  // longer has a nonzero limb.
  return sign * refmpn_cmp(xp, yp, ysize);
}

// Empty vectors compare equal.
int refmpn_equal_anynail(mp_srcptr xp, mp_srcptr yp, mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  for (mp_size_t i = 0; i < size; i++)
    if (xp[i] != yp[i]) return 0;
  return 1;
}
