// Checks __zorvn_mul_1 against refmpn_mul_1, with multipliers of every width
// and the edges 0, 1 and 2^64 - 1, and rp below ap by 1 to n limbs.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 1, LINEAR_MAX);
    const mp_srcptr ap = draw_vector(0, n);
    const mp_limb_t u = draw_limb(rands);
    check_mul_1(test, ap, n, u, 1 + static_cast<mp_size_t>(draw_below(rands, n)));
  });
}
