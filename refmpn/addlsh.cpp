// Shifted addition and subtraction.  The shifted operand is formed in
// scratch by a plain left shift and then added or subtracted; the two carries
// combine into the returned high part.  The addlsh family uses the reference
// shift and addition, the sublsh, rsblsh and halving routines the library's.
#include <cstdlib>

#include "refmpn/refmpn.h"

namespace {

// The overlap, size and shift checks shared by the three general routines.
void check_shifted_operands(mp_srcptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(rp, up, vp, n), "refmpn_overlap_fullonly_two_p (rp, up, vp, n)");
  REFMPN_ASSERT(n >= 1, "n >= 1");
  REFMPN_ASSERT(0 < s && s < ZORV_LIMB_BITS, "0 < s && s < (64 - 0)");
}

// The bound that the addlsh and sublsh carries share: carry <= 2^s.  Once s
// reaches 64 every limb is below 2^s, and shifting that far would be
// undefined; the general routine then refuses the shift.
void check_unsigned_carry(mp_limb_t carry, uint32_t s) {
  if (s < ZORV_LIMB_BITS) REFMPN_ASSERT(carry <= mp_limb_t{1} << s, "carry <= (((mp_limb_t) 1LL) << s)");
}

}  // namespace

mp_limb_t refmpn_addlsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  check_shifted_operands(rp, up, vp, n, s);
  mp_ptr shifted = refmpn_malloc_limbs(n);
  const mp_limb_t hi = refmpn_lshift(shifted, vp, n, s);
  const mp_limb_t c = refmpn_add_n(rp, up, shifted, n);
  std::free(shifted);
  return hi + c;
}

mp_limb_t refmpn_sublsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  check_shifted_operands(rp, up, vp, n, s);
  mp_ptr shifted = refmpn_malloc_limbs(n);
  const mp_limb_t hi = __zorvn_lshift(shifted, vp, n, s);
  const mp_limb_t b = __zorvn_sub_n(rp, up, shifted, n);
  std::free(shifted);
  return hi + b;
}

int64_t refmpn_rsblsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  check_shifted_operands(rp, up, vp, n, s);
  mp_ptr shifted = refmpn_malloc_limbs(n);
  const mp_limb_t hi = __zorvn_lshift(shifted, vp, n, s);
  const mp_limb_t b = __zorvn_sub_n(rp, shifted, up, n);
  std::free(shifted);
  // hi is below 2^63, so the difference is exact as a signed value.
  return static_cast<int64_t>(hi) - static_cast<int64_t>(b);
}

mp_limb_t refmpn_addlsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry) {
  check_unsigned_carry(carry, s);
  const mp_limb_t r = refmpn_addlsh_n(rp, up, vp, n, s);
  return r + refmpn_add_1(rp, rp, n, carry);
}

mp_limb_t refmpn_sublsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry) {
  check_unsigned_carry(carry, s);
  const mp_limb_t r = refmpn_sublsh_n(rp, up, vp, n, s);
  return r + refmpn_sub_1(rp, rp, n, carry);
}

int64_t refmpn_rsblsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t shift, int64_t carry) {
  {
    // An arithmetic shift by 63 already leaves only the sign, so capping the
    // count keeps the check exact for every shift and defined beyond 63.
    const uint32_t s = shift < 63 ? shift : 63;
    REFMPN_ASSERT(carry == -1 || (carry >> s) == 0, "carry == -1 || (carry >> s) == 0");
  }
  const int64_t r = refmpn_rsblsh_n(rp, up, vp, n, shift);
  if (carry > 0) return r + static_cast<int64_t>(refmpn_add_1(rp, rp, n, static_cast<mp_limb_t>(carry)));
  return r - static_cast<int64_t>(refmpn_sub_1(rp, rp, n, static_cast<mp_limb_t>(-carry)));
}

namespace {

// The sum or difference shifted right by one bit, its carry or borrow
// entering at the top.
mp_limb_t halve(mp_limb_t (*combine)(mp_ptr, mp_srcptr, mp_srcptr, mp_size_t), mp_ptr rp, mp_srcptr up,
                mp_srcptr vp, mp_size_t n) {
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(rp, up, vp, n), "refmpn_overlap_fullonly_two_p (rp, up, vp, n)");
  REFMPN_ASSERT(n >= 1, "n >= 1");
  const mp_limb_t top_bit = combine(rp, up, vp, n);
  const mp_limb_t shifted_out = __zorvn_rshift(rp, rp, n, 1);
  rp[n - 1] |= top_bit << (ZORV_LIMB_BITS - 1);
  return shifted_out >> (ZORV_LIMB_BITS - 1);
}

}  // namespace

mp_limb_t refmpn_rsh1add_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return halve(__zorvn_add_n, rp, up, vp, n);
}

mp_limb_t refmpn_rsh1sub_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return halve(__zorvn_sub_n, rp, up, vp, n);
}

// The members with a fixed shift or operand forward to the general forms.

mp_limb_t refmpn_addlsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_addlsh_n(rp, up, vp, n, 1);
}
mp_limb_t refmpn_addlsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_addlsh_n(rp, up, vp, n, 2);
}
mp_limb_t refmpn_addlsh_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n, uint32_t s) {
  return refmpn_addlsh_n(rp, rp, vp, n, s);
}
mp_limb_t refmpn_addlsh1_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n) { return refmpn_addlsh_n(rp, rp, vp, n, 1); }
mp_limb_t refmpn_addlsh2_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n) { return refmpn_addlsh_n(rp, rp, vp, n, 2); }
mp_limb_t refmpn_addlsh_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n, uint32_t s) {
  return refmpn_addlsh_n(rp, up, rp, n, s);
}
mp_limb_t refmpn_addlsh1_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n) { return refmpn_addlsh_n(rp, up, rp, n, 1); }
mp_limb_t refmpn_addlsh2_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n) { return refmpn_addlsh_n(rp, up, rp, n, 2); }
mp_limb_t refmpn_addlsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry) {
  return refmpn_addlsh_nc(rp, up, vp, n, 1, carry);
}
mp_limb_t refmpn_addlsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry) {
  return refmpn_addlsh_nc(rp, up, vp, n, 2, carry);
}

mp_limb_t refmpn_sublsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_sublsh_n(rp, up, vp, n, 1);
}
mp_limb_t refmpn_sublsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_sublsh_n(rp, up, vp, n, 2);
}
mp_limb_t refmpn_sublsh_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n, uint32_t s) {
  return refmpn_sublsh_n(rp, rp, vp, n, s);
}
mp_limb_t refmpn_sublsh1_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n) { return refmpn_sublsh_n(rp, rp, vp, n, 1); }
mp_limb_t refmpn_sublsh2_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n) { return refmpn_sublsh_n(rp, rp, vp, n, 2); }
mp_limb_t refmpn_sublsh_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n, uint32_t s) {
  return refmpn_sublsh_n(rp, up, rp, n, s);
}
mp_limb_t refmpn_sublsh1_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n) { return refmpn_sublsh_n(rp, up, rp, n, 1); }
mp_limb_t refmpn_sublsh2_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n) { return refmpn_sublsh_n(rp, up, rp, n, 2); }
mp_limb_t refmpn_sublsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry) {
  return refmpn_sublsh_nc(rp, up, vp, n, 1, carry);
}
mp_limb_t refmpn_sublsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry) {
  return refmpn_sublsh_nc(rp, up, vp, n, 2, carry);
}

int64_t refmpn_rsblsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_rsblsh_n(rp, up, vp, n, 1);
}
int64_t refmpn_rsblsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  return refmpn_rsblsh_n(rp, up, vp, n, 2);
}
int64_t refmpn_rsblsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, int64_t carry) {
  return refmpn_rsblsh_nc(rp, up, vp, n, 1, carry);
}
int64_t refmpn_rsblsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, int64_t carry) {
  return refmpn_rsblsh_nc(rp, up, vp, n, 2, carry);
}
