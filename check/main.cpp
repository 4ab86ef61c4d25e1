// Checks __zorvn_addaddmul_1msb0, {a, n}·u + {b, n}·v in one pass, on 10000
// random cases against refmpn_mul_1 followed by refmpn_addmul_1, with rp on
// either operand too.
#include "check/cases.h"
#include "check/limb_checks.h"
#include "support/misc.h"

int main() {
  tests_start();
  zorv_randstate_ptr rands = RANDS;

  // The routine wants both multipliers below 2^63; then the exact result
  // fits in n + 1 limbs.
  constexpr mp_limb_t LOW_BITS = ~(mp_limb_t{1} << 63);
  mpz_t scratch, op1, op2;
  __zorvz_inits(scratch, op1, op2, nullptr);
  for (int32_t i = 0; i < ADDADDMUL_CASES; i++) {
    const AddaddmulCase c = draw_addaddmul_case(rands, scratch, op1, op2);
    check_addaddmul_1msb0(i, c.a, c.b, c.n, c.u & LOW_BITS, c.v & LOW_BITS);
  }
  __zorvz_clears(scratch, op1, op2, nullptr);
  return 0;
}
