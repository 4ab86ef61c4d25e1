// Checks __zorvn_addaddmul_1msb0, {a, n}·u + {b, n}·v in one pass, against
// __zorvn_mul_1 followed by __zorvn_addmul_1 on 10000 random cases.
//
// Unlike the other check programs, this one does not go through the checks'
// shared layer (check/limb_checks.h): its oracle (the library's own two
// routines, compared with __zorvn_cmp), its seven-line dump and the order of
// its draws are fixed, and other programs and tests rely on them.  Its
// routine's placements (guard limbs, rp on either operand, both operands one
// vector) are checked through check_addaddmul_1msb0, which fuzz-limbs calls.
#include <cstdio>
#include <cstdlib>

#include "check/cases.h"
#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

constexpr mp_limb_t TOP_BIT = mp_limb_t{1} << 63;

// Compares the fused routine with the two-pass reference over all n + 1
// limbs; on a mismatch dumps the case to stderr and aborts.
void one_test(int32_t i, mp_srcptr a, mp_srcptr b, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  mp_ptr r = refmpn_malloc_limbs(n + 1);
  mp_ptr ref = refmpn_malloc_limbs(n + 1);
  // The routine wants both multipliers below 2^63; then the exact result
  // fits in n + 1 limbs.
  u &= ~TOP_BIT;
  v &= ~TOP_BIT;
  ref[n] = __zorvn_mul_1(ref, a, n, u);
  ref[n] += __zorvn_addmul_1(ref, b, n, v);
  r[n] = __zorvn_addaddmul_1msb0(r, a, b, n, u, v);
  if (__zorvn_cmp(r, ref, n + 1) != 0) {
    std::fprintf(stderr, "ERROR in test %d\n", static_cast<int>(i));
    std::fputs("Bad result from addaddmul_1msb0\n", stderr);
    __zorv_fprintf(stderr, "op1=%Nx\n", a, n);
    __zorv_fprintf(stderr, "op2=%Nx\n", b, n);
    __zorv_fprintf(stderr, "u = %Mx, v = %Mx\n", u, v);
    __zorv_fprintf(stderr, "res=%Nx\n", r, n + 1);
    __zorv_fprintf(stderr, "ref=%Nx\n", ref, n + 1);
    std::abort();
  }
  refmpn_free_limbs(r);
  refmpn_free_limbs(ref);
}

}  // namespace

int main() {
  tests_start();
  zorv_randstate_ptr rands = RANDS;

  mpz_t scratch, op1, op2;
  __zorvz_inits(scratch, op1, op2, nullptr);
  for (int32_t i = 0; i < ADDADDMUL_CASES; i++) {
    const AddaddmulCase c = draw_addaddmul_case(rands, scratch, op1, op2);
    one_test(i, c.a, c.b, c.n, c.u, c.v);
  }
  __zorvz_clears(scratch, op1, op2, nullptr);
  return 0;
}
