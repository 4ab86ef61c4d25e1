// Checks __zorvn_copyi against refmpn_copyi, with rp below sp by 1 to n
// limbs.
#include <algorithm>

#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(LINEAR_CASES, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t n = draw_size(rands, test, 0, LINEAR_MAX);
    const mp_srcptr sp = draw_vector(0, n);
    check_copyi(test, sp, n, 1 + static_cast<mp_size_t>(draw_below(rands, std::max(n, 1))));
  });
}
