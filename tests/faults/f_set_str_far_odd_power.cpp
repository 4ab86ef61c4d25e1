// A conversion of floating text that loses one factor of the base when the
// power of the base is odd and beyond 2^16 either way, as a powering by
// squaring that skips the lowest bit of a long power would: "1.5e70000"
// (power 69999) is read as "1.5e69999".  Only the exact value at such a
// power shows it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorv.h"

extern "C" int __zorvf_set_str_replaced(mpf_ptr f, const char *text, int base);

extern "C" int __zorvf_set_str(mpf_ptr f, const char *text, int base) {
  // The exponent marker: '@', or up to base 10 'e' or 'E' too.
  const char *marker = std::strchr(text, '@');
  if (marker == nullptr && base <= 10) marker = std::strpbrk(text, "eE");
  const char *exponent_text = marker == nullptr ? nullptr : marker + (marker[1] == '-' || marker[1] == '+' ? 2 : 1);
  if (exponent_text == nullptr || *exponent_text < '0' || *exponent_text > '9')
    return __zorvf_set_str_replaced(f, text, base);
  char *end = nullptr;
  const long long exponent = std::strtoll(marker + 1, &end, 10);
  // Beyond 2^40 either way the power is refused, whatever the point's digits.
  constexpr long long FAR_OUT = 1LL << 40;
  if (*end != '\0' || exponent < -FAR_OUT || exponent > FAR_OUT) return __zorvf_set_str_replaced(f, text, base);
  const char *point = std::strchr(text, '.');
  const long long after_point = point != nullptr && point < marker ? marker - point - 1 : 0;
  const long long power = exponent - after_point;
  const bool far = std::llabs(power) > 65536 && std::llabs(power) <= ZORV_MPF_MAX_POWER;
  if (power % 2 == 0 || !far) return __zorvf_set_str_replaced(f, text, base);
  const std::string lowered = std::string(text, marker + 1) + std::to_string(exponent - 1);
  return __zorvf_set_str_replaced(f, lowered.c_str(), base);
}
