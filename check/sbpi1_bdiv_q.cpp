// Checks __zorvn_sbpi1_bdiv_q by multiplying its quotient back with
// refmpn_mul_basecase (the dump's reference quotient comes from
// refmpn_submul_1): dividends of 0 to 48 limbs, divisors of 1 to 32, so the
// dividend is shorter, as long or longer.  The draws of the vectors are in
// check/routines.cpp.
#include "check/draws.h"

int main() {
  return run_cases(1000, [](zorv_randstate_ptr rands, int32_t test) {
    const CheckedRoutine &routine = checked_routine("sbpi1_bdiv_q");
    const mp_size_t nn = draw_size(rands, test, routine.least, routine.usual_greatest);
    const mp_size_t dn = draw_size(rands, test, 1, 32);
    routine.check_case(rands, test, nn, dn);
  });
}
