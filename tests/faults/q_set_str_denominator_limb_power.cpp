// A rational conversion that loses the carry into a new top limb of the
// denominator: a denominator of 2^64, 2^128 or any power of 2^64 keeps its
// zero limbs without the 1 above them.  No random denominator is one.
#include "zorv.h"

extern "C" int __zorvq_set_str_replaced(mpq_ptr q, const char *text, int base);

extern "C" int __zorvq_set_str(mpq_ptr q, const char *text, int base) {
  const int status = __zorvq_set_str_replaced(q, text, base);
  const mpz_ptr den = mpq_denref(q);
  const mp_size_t below_top = den->size - 1;
  if (status == 0 && below_top >= 1 && den->d[below_top] == 1 && __zorvn_zero_p(den->d, below_top)) den->size--;
  return status;
}
