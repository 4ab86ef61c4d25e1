// Checks __zorvn_sub_1 against refmpn_sub_1.  Vectors in long runs of zeros
// carry the borrow far up.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 1, LINEAR_MAX);
    const mp_srcptr s1 = draw_vector(0, n);
    check_sub_1(test, s1, n, draw_limb(rands));
  });
}
