// Checks __zorvn_mod_1 against refmpn_mod_1 (which divides by 32-bit digits
// and multiplies back).  Every other divisor is normalised, one in eight an
// edge (1 and 2 among them); one dividend in four has a top limb of d - 1, d
// or d + 1.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 0, LINEAR_MAX);
    const mp_ptr ap = draw_vector(0, n);
    mp_limb_t d = draw_limb(rands);
    if (test % 2 == 0) d |= mp_limb_t{1} << 63;
    if (d == 0) d = 1;
    if (draw_below(rands, 4) == 0 && n > 0) ap[n - 1] = d - 1 + draw_below(rands, 3);
    check_mod_1(test, ap, n, d);
  });
}
