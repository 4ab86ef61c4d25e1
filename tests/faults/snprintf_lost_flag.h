// The faulty __zorv_snprintf of the fault builds of the formatted output:
// when the first directive of the format is an N or Z directive and its
// number is one that the fault is wrong for, that directive loses a flag.
// The number is read from a copy of the arguments; the changed format goes
// to __zorv_vsnprintf with the arguments as they were.  The fault's source
// includes this once and defines the two below.
#ifndef TESTS_FAULTS_SNPRINTF_LOST_FLAG_H
#define TESTS_FAULTS_SNPRINTF_LOST_FLAG_H

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorv.h"

// Whether the fault is wrong for the number {limbs, n}, n the size given
// without its sign (high zero limbs included).
bool is_wrong_for(mp_srcptr limbs, mp_size_t n);
// The flag that the directive loses then.
extern const char LOST_FLAG;

namespace {

bool is_one_of(char c, const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Skips a width or a precision, taking the argument of a '*'.
const char *skip_amount(const char *p, va_list &args) {
  if (*p == '*') {
    va_arg(args, int);
    return p + 1;
  }
  while (*p >= '0' && *p <= '9') p++;
  return p;
}

// The format with LOST_FLAG taken out of its first directive, when that is
// an N or Z directive whose number the fault is wrong for; else the format.
std::string faulty_format(const char *format, va_list &args) {
  std::string changed(format);
  const char *percent = std::strchr(format, '%');
  if (percent == nullptr) return changed;
  const char *flags = percent + 1, *p = flags;
  while (is_one_of(*p, "-+ #0")) p++;
  const size_t flags_at = static_cast<size_t>(flags - format), flag_count = static_cast<size_t>(p - flags);
  p = skip_amount(p, args);
  if (*p == '.') p = skip_amount(p + 1, args);
  if (!is_one_of(*p, "NZ") || !is_one_of(p[1], "diuoxX")) return changed;
  mp_srcptr limbs;
  mp_size_t size;
  if (*p == 'N') {
    limbs = va_arg(args, mp_srcptr);
    size = va_arg(args, mp_size_t);
  } else {
    const mpz_srcptr z = va_arg(args, mpz_srcptr);
    limbs = z->d;
    size = z->size;
  }
  if (!is_wrong_for(limbs, std::abs(size))) return changed;
  std::string kept = changed.substr(flags_at, flag_count);
  std::erase(kept, LOST_FLAG);
  return changed.replace(flags_at, flag_count, kept);
}

}  // namespace

extern "C" int __zorv_snprintf(char *buffer, size_t size, const char *format, ...) {
  va_list args, peek;
  va_start(args, format);
  va_copy(peek, args);
  const std::string changed = faulty_format(format, peek);
  va_end(peek);
  const int count = __zorv_vsnprintf(buffer, size, changed.c_str(), args);
  va_end(args);
  return count;
}

#endif
