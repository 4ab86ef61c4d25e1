// Bit shifts by 1 to 63 bits, the one's complement and the forms that accept
// a shift of 0.  Each output limb is made from the two source limbs that
// contribute to it; the walk direction matches the overlap rule asserted.
#include "refmpn/refmpn.h"

mp_limb_t rshift_make(mp_limb_t hi, mp_limb_t lo, uint32_t shift) {
  REFMPN_ASSERT(shift < ZORV_LIMB_BITS, "shift < (64 - 0)");
  // A shift of 0 takes lo alone: hi << 64 would be undefined.
  if (shift == 0) return lo;
  return (lo >> shift) | (hi << (ZORV_LIMB_BITS - shift));
}

mp_limb_t lshift_make(mp_limb_t hi, mp_limb_t lo, uint32_t shift) {
  REFMPN_ASSERT(shift < ZORV_LIMB_BITS, "shift < (64 - 0)");
  if (shift == 0) return hi;
  return (hi << shift) | (lo >> (ZORV_LIMB_BITS - shift));
}

mp_limb_t refmpn_rshift(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  REFMPN_ASSERT(refmpn_overlap_low_to_high_p(rp, sp, size), "refmpn_overlap_low_to_high_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT(shift >= 1 && shift < ZORV_LIMB_BITS, "shift >= 1 && shift < (64 - 0)");
  const mp_limb_t shifted_out = rshift_make(sp[0], 0, shift);
  for (mp_size_t i = 0; i < size - 1; i++) rp[i] = rshift_make(sp[i + 1], sp[i], shift);
  rp[size - 1] = rshift_make(0, sp[size - 1], shift);
  return shifted_out;
}

mp_limb_t refmpn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  REFMPN_ASSERT(refmpn_overlap_high_to_low_p(rp, sp, size), "refmpn_overlap_high_to_low_p (rp, sp, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  REFMPN_ASSERT(shift >= 1 && shift < ZORV_LIMB_BITS, "shift >= 1 && shift < (64 - 0)");
  const mp_limb_t shifted_out = lshift_make(0, sp[size - 1], shift);
  for (mp_size_t i = size - 2; i >= 0; i--) rp[i + 1] = lshift_make(sp[i + 1], sp[i], shift);
  rp[0] = lshift_make(sp[0], 0, shift);
  return shifted_out;
}

void refmpn_com(mp_ptr rp, mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(refmpn_overlap_high_to_low_p(rp, sp, size), "refmpn_overlap_high_to_low_p (rp, sp, size)");
  for (mp_size_t i = size - 1; i >= 0; i--) rp[i] = ~sp[i];
}

mp_limb_t refmpn_lshiftc(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  const mp_limb_t shifted_out = refmpn_lshift(rp, sp, size, shift);
  refmpn_com(rp, rp, size);
  return shifted_out;
}

mp_limb_t refmpn_rshift_or_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  if (shift == 0) {
    // Upward, like the right shift, so both accept the same overlaps.
    refmpn_copyi(rp, sp, size);
    return 0;
  }
  return refmpn_rshift(rp, sp, size, shift);
}

mp_limb_t refmpn_lshift_or_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  if (shift == 0) {
    refmpn_copyd(rp, sp, size);
    return 0;
  }
  return refmpn_lshift(rp, sp, size, shift);
}

mp_limb_t refmpn_rshift_or_copy_any(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  if (size == 0) return 0;
  return refmpn_rshift_or_copy(rp, sp, size, shift);
}

mp_limb_t refmpn_lshift_or_copy_any(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift) {
  if (size == 0) return 0;
  return refmpn_lshift_or_copy(rp, sp, size, shift);
}
