// Checks __zorvn_cmp against refmpn_cmp_allowzero, on vectors that are
// equal, that differ in one limb anywhere (by one bit or by a whole limb),
// or that are drawn apart.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 0, LINEAR_MAX);
    const mp_srcptr x = draw_vector(0, n);
    const mp_ptr y = draw_vector(1, n);
    const uint32_t kind = draw_below(rands, 4);
    if (kind < 3) {
      for (mp_size_t i = 0; i < n; i++) y[i] = x[i];
      if (kind > 0 && n > 0) {
        const mp_size_t index = static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(n)));
        y[index] = kind == 1 ? x[index] ^ mp_limb_t { 1 } << draw_below(rands, 64) : draw_limb(rands);
      }
    }
    check_cmp(test, x, y, n);
  });
}
