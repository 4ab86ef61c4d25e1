// Rational objects: life cycle and conversion from text.
#include <cstring>

#include "internal.h"

namespace {

void set_zero_over_one(mpq_ptr q) {
  zorv::mpz_set_ui(mpq_numref(q), 0);
  zorv::mpz_set_ui(mpq_denref(q), 1);
}

// Reads the numerator text, which ends where the '/' stands, through a
// zero-terminated copy in memory from the installed functions.
int set_numerator(mpz_ptr num, const char *text, size_t length, int base) {
  const size_t bytes = length + 1;
  char *copy = static_cast<char *>(__zorv_allocate_func(bytes));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  const int status = zorv::mpz_set_str(num, copy, base);
  __zorv_free_func(copy, bytes);
  return status;
}

}  // namespace

extern "C" {

void __zorvq_init(mpq_ptr q) {
  zorv::mpz_init(mpq_numref(q));
  zorv::mpz_init(mpq_denref(q));
  zorv::mpz_set_ui(mpq_denref(q), 1);
}

void __zorvq_clear(mpq_ptr q) {
  zorv::mpz_clear(mpq_numref(q));
  zorv::mpz_clear(mpq_denref(q));
}

int __zorvq_set_str(mpq_ptr q, const char *text, int base) {
  const char *slash = std::strchr(text, '/');
  if (slash == nullptr) {
    if (zorv::mpz_set_str(mpq_numref(q), text, base) != 0) {
      set_zero_over_one(q);
      return -1;
    }
    zorv::mpz_set_ui(mpq_denref(q), 1);
    return 0;
  }
  // The denominator must stay positive, so it takes no sign; a second '/'
  // is left for the digit check to refuse.
  const bool ok = slash[1] != '-' && set_numerator(mpq_numref(q), text, slash - text, base) == 0 &&
                  zorv::mpz_set_str(mpq_denref(q), slash + 1, base) == 0 && mpq_denref(q)->size != 0;
  if (!ok) {
    set_zero_over_one(q);
    return -1;
  }
  return 0;
}

}  // extern "C"
