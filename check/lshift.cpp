// Checks __zorvn_lshift against refmpn_lshift: every count from 1 to 63 in
// turn, and rp above sp by 1 to n limbs.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 1, LINEAR_MAX);
    const mp_srcptr sp = draw_vector(0, n);
    check_lshift(test, sp, n, 1 + test % 63, 1 + static_cast<mp_size_t>(draw_below(rands, n)));
  });
}
