// Checks __zorvn_sbpi1_bdiv_q by multiplying its quotient back with
// refmpn_mul_basecase (the dump's reference quotient comes from
// refmpn_submul_1): dividends of 0 to 48 limbs, divisors of 1 to 32, so the
// dividend is shorter, as long or longer.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() {
  return run_cases(1000, [](zorv_randstate_ptr rands, int32_t test) {
    const mp_size_t nn = draw_size(rands, test, 0, 48);
    const mp_size_t dn = draw_size(rands, test, 1, 32);
    const mp_srcptr np = draw_vector(0, nn);
    const mp_ptr dp = draw_vector(1, dn);
    dp[0] |= 1;
    check_sbpi1_bdiv_q(test, np, nn, dp, dn);
  });
}
