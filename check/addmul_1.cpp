// Checks __zorvn_addmul_1 against refmpn_addmul_1, with multipliers of every
// width and the edges 0, 1 and 2^64 - 1.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 1, LINEAR_MAX);
    const mp_srcptr rp = draw_vector(0, n);
    const mp_srcptr bp = draw_vector(1, n);
    check_addmul_1(test, rp, bp, n, draw_limb(rands));
  });
}
