// An integer conversion that, after an upper-case base prefix ("0X" or
// "0B"), keeps only the lowest limb of a value longer than one limb.
#include "zorv.h"

extern "C" int __zorvz_set_str_replaced(mpz_ptr z, const char *text, int base);

extern "C" int __zorvz_set_str(mpz_ptr z, const char *text, int base) {
  const int status = __zorvz_set_str_replaced(z, text, base);
  const char *digits = text[0] == '-' ? text + 1 : text;
  const bool upper_prefix = base == 0 && digits[0] == '0' && (digits[1] == 'X' || digits[1] == 'B');
  if (status == 0 && upper_prefix && (z->size > 1 || z->size < -1)) z->size = z->size < 0 ? -1 : 1;
  return status;
}
