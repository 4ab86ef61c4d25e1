// The cases of the checks, each drawn from a random state by one function
// that the check program and the tests pinning its sequences both call.
#ifndef CHECK_CASES_H
#define CHECK_CASES_H

#include "zorv.h"

// The number of cases the check of __zorvn_addaddmul_1msb0 draws.
constexpr int32_t ADDADDMUL_CASES = 10000;

// A case of __zorvn_addaddmul_1msb0: {a, n}·u + {b, n}·v.  a and b are the
// limbs of the objects the case was drawn into.
struct AddaddmulCase {
  mp_srcptr a, b;
  mp_size_t n;
  mp_limb_t u, v;
};

// Draws operands of 1 to 33 limbs into op1 and op2 (scratch holds the size
// draws) and two 63-bit multipliers, all in long runs of ones and zeros.
inline AddaddmulCase draw_addaddmul_case(zorv_randstate_ptr rands, mpz_ptr scratch, mpz_ptr op1, mpz_ptr op2) {
  // Size range k in 2..11, then 10 + (k random bits) bits.
  __zorvz_urandomb(scratch, rands, 32);
  const uint32_t k = __zorvz_get_ui(scratch) % 10 + 2;
  __zorvz_urandomb(scratch, rands, k);
  const mp_bitcnt_t bits = __zorvz_get_ui(scratch) + 10;

  __zorvz_rrandomb(op1, rands, bits);
  __zorvz_rrandomb(op2, rands, bits);
  __zorvz_rrandomb(scratch, rands, 63);
  const mp_limb_t u = __zorvz_getlimbn(scratch, 0);
  __zorvz_rrandomb(scratch, rands, 63);
  const mp_limb_t v = __zorvz_getlimbn(scratch, 0);
  return {__zorvz_limbs_read(op1), __zorvz_limbs_read(op2), static_cast<mp_size_t>(__zorvz_size(op1)), u, v};
}

#endif
