// Checks __zorvn_zero_p against refmpn_zero_p, on vectors that are zero,
// that have one nonzero limb anywhere, or that are drawn in runs.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 0, LINEAR_MAX);
    const mp_ptr p = draw_vector(0, n);
    const uint32_t kind = draw_below(rands, 3);
    if (kind < 2) {
      for (mp_size_t i = 0; i < n; i++) p[i] = 0;
      if (kind == 1 && n > 0) p[draw_below(rands, static_cast<uint32_t>(n))] = draw_limb(rands) | 1;
    }
    check_zero_p(test, p, n);
  });
}
