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

using Shift = mp_limb_t (*)(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t s);
using Combine = mp_limb_t (*)(mp_ptr rp, mp_srcptr up, mp_srcptr shifted, mp_size_t n);

// What the general routines put together: the bits of vp·2^s shifted out
// of n limbs, and the carry or borrow of combining up with the rest.
struct ShiftedParts {
  mp_limb_t high, carry;
};

// {rp, n} = combine(up, low limbs of vp·2^s), the shift made by shift.
ShiftedParts combine_shifted(Shift shift, Combine combine, mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n,
                             uint32_t s) {
  check_shifted_operands(rp, up, vp, n, s);
  mp_ptr shifted = refmpn_malloc_limbs(n);
  const mp_limb_t high = shift(shifted, vp, n, s);
  const mp_limb_t carry = combine(rp, up, shifted, n);
  std::free(shifted);
  return {high, carry};
}

}  // namespace

mp_limb_t refmpn_addlsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  const ShiftedParts parts = combine_shifted(refmpn_lshift, refmpn_add_n, rp, up, vp, n, s);
  return parts.high + parts.carry;
}

mp_limb_t refmpn_sublsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  const ShiftedParts parts = combine_shifted(__zorvn_lshift, __zorvn_sub_n, rp, up, vp, n, s);
  return parts.high + parts.carry;
}

int64_t refmpn_rsblsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s) {
  const Combine reverse_sub = [](mp_ptr r, mp_srcptr u, mp_srcptr shifted, mp_size_t size) {
    return __zorvn_sub_n(r, shifted, u, size);
  };
  const ShiftedParts parts = combine_shifted(__zorvn_lshift, reverse_sub, rp, up, vp, n, s);
  // The high part is below 2^63, so the difference is exact as a signed value.
  return static_cast<int64_t>(parts.high) - static_cast<int64_t>(parts.carry);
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
mp_limb_t halve(mp_limb_t (*combine)(mp_ptr, mp_srcptr, mp_srcptr, mp_size_t), mp_ptr rp, mp_srcptr up, mp_srcptr vp,
                mp_size_t n) {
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

// The members with a fixed shift of 1 or 2, and the _ip1 and _ip2 forms,
// which take rp as up or as vp, forward to the general routines.
// FIXED_SHIFT(addlsh, mp_limb_t, 1) defines refmpn_addlsh1_n and
// refmpn_addlsh1_nc, type being the result and carry type.
// IN_PLACE(addlsh, ip1, vp, rp, vp) defines refmpn_addlsh_n_ip1, which takes
// the operand vp and passes rp and vp as the general routine's up and vp,
// and refmpn_addlsh1_n_ip1 and refmpn_addlsh2_n_ip1.
#define FIXED_SHIFT(family, type, shift)                                                             \
  type refmpn_##family##shift##_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {              \
    return refmpn_##family##_n(rp, up, vp, n, shift);                                                \
  }                                                                                                  \
  type refmpn_##family##shift##_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, type carry) { \
    return refmpn_##family##_nc(rp, up, vp, n, shift, carry);                                        \
  }
#define IN_PLACE(family, ip, operand, up, vp)                                                 \
  mp_limb_t refmpn_##family##_n_##ip(mp_ptr rp, mp_srcptr operand, mp_size_t n, uint32_t s) { \
    return refmpn_##family##_n(rp, up, vp, n, s);                                             \
  }                                                                                           \
  mp_limb_t refmpn_##family##1_n_##ip(mp_ptr rp, mp_srcptr operand, mp_size_t n) {            \
    return refmpn_##family##_n_##ip(rp, operand, n, 1);                                       \
  }                                                                                           \
  mp_limb_t refmpn_##family##2_n_##ip(mp_ptr rp, mp_srcptr operand, mp_size_t n) {            \
    return refmpn_##family##_n_##ip(rp, operand, n, 2);                                       \
  }

FIXED_SHIFT(addlsh, mp_limb_t, 1)
FIXED_SHIFT(addlsh, mp_limb_t, 2)
FIXED_SHIFT(sublsh, mp_limb_t, 1)
FIXED_SHIFT(sublsh, mp_limb_t, 2)
FIXED_SHIFT(rsblsh, int64_t, 1)
FIXED_SHIFT(rsblsh, int64_t, 2)
IN_PLACE(addlsh, ip1, vp, rp, vp)
IN_PLACE(addlsh, ip2, up, up, rp)
IN_PLACE(sublsh, ip1, vp, rp, vp)
IN_PLACE(sublsh, ip2, up, up, rp)

#undef FIXED_SHIFT
#undef IN_PLACE
