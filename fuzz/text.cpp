// Fuzzes the conversions from text: integer text through __zorvz_set_str and
// __zorvz_init_set_str, rational text through __zorvq_set_str and floating
// text through __zorvf_set_str, all under the allocation tracker.
//
// Input: byte 0 chooses the conversion (bits 0-1: integer, integer with
// init, rational, float), whether the object holds a value beforehand (bit
// 2) and, for a float, the default precision instead of the given one (bit
// 3); byte 1 is the base plus one (bytes above 64 wrap), so that the bases
// out of range, -1 and 63, come up too; bytes 2 and 3 are a float's
// precision, 0 to 1024; the rest, up to a zero byte, is the text.
//
// The text is read a second time here, by the grammar that zorv.h states,
// to know whether it is a number and which digits it has.  A refused text
// must give -1 and a zero object.  An accepted one must give an object whose
// value, converted back to the base by the reference arithmetic's
// refmpn_get_str, has the text's digits (without sign, prefix and leading
// zeros, a letter's case read as the base says): parsing is checked, not
// only survived.  A float must be the text's exact value truncated to its
// precision, which is checked with the reference arithmetic at every power
// that the text may have (ZORV_MPF_MAX_POWER either way).  Every block that
// a conversion takes must be back with the tracker when its object is
// cleared.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz.h"
#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

enum Conversion { INTEGER, INTEGER_INIT, RATIONAL, FLOAT, CONVERSION_COUNT };
constexpr const char *CONVERSION_NAMES[] = {"__zorvz_set_str", "__zorvz_init_set_str", "__zorvq_set_str",
                                            "__zorvf_set_str"};
static_assert(std::size(CONVERSION_NAMES) == CONVERSION_COUNT);

constexpr uint32_t MAX_PRECISION = 1024;

struct Case {
  Conversion conversion;
  bool holds_value;
  bool default_precision;
  int base;
  uint32_t precision;
  std::string text;
};

[[noreturn]] void report(const Case &c, const char *what) {
  std::fprintf(stderr, "fuzz-text: %s\n  %s(", what, CONVERSION_NAMES[c.conversion]);
  print_quoted(stderr, c.text);
  std::fprintf(stderr, ", %d)", c.base);
  if (c.conversion == FLOAT) std::fprintf(stderr, ", precision %u", c.default_precision ? 64 : c.precision);
  if (c.holds_value) std::fputs(", over an object that held a value", stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// ---- The texts' grammar ----

// Up to base 36 a lower case letter is the digit of its upper case one.
constexpr std::string_view DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The value of c as a digit of base, or -1.
int digit_of(char c, int base) {
  if (base <= 36 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const size_t value = DIGITS.find(c);
  return value < static_cast<size_t>(base) ? static_cast<int>(value) : -1;
}

// A number as its text gives it: sign, base and digit values, the most
// significant first and without leading zeros (none for 0).
struct Digits {
  bool valid;
  bool negative;
  int base;
  std::vector<uint8_t> values;
};

// Appends the digits of text to number, false at the first that is not a
// digit of its base.
bool append_digits(Digits &number, std::string_view text) {
  for (const char c : text) {
    const int value = digit_of(c, number.base);
    if (value < 0) return false;
    if (value != 0 || !number.values.empty()) number.values.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Integer text: an optional minus sign, for base 0 a prefix ("0x" or "0X",
// "0b" or "0B", or a 0 that stays a digit), then at least one digit.
Digits read_integer(std::string_view text, int base) {
  Digits number{false, false, base, {}};
  if (text.starts_with('-')) {
    number.negative = true;
    text.remove_prefix(1);
  }
  if (base == 0) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
      number.base = 16;
      text.remove_prefix(2);
    } else if (text.starts_with("0b") || text.starts_with("0B")) {
      number.base = 2;
      text.remove_prefix(2);
    } else {
      number.base = text.starts_with('0') ? 8 : 10;
    }
  }
  number.valid = number.base >= 2 && number.base <= 62 && !text.empty() && append_digits(number, text);
  return number;
}

// Rational text: a numerator and, after the first '/', a denominator that
// has no sign and is not zero; without a '/' the denominator is 1.
struct Fraction {
  bool valid;
  Digits num, den;
};

Fraction read_fraction(std::string_view text, int base) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    const Digits num = read_integer(text, base);
    return {num.valid, num, {true, false, 10, {1}}};
  }
  const std::string_view den_text = text.substr(slash + 1);
  const Fraction fraction{true, read_integer(text.substr(0, slash), base), read_integer(den_text, base)};
  const bool valid =
      fraction.num.valid && fraction.den.valid && !den_text.starts_with('-') && !fraction.den.values.empty();
  return {valid, fraction.num, fraction.den};
}

// Floating text: the number digits·base^power.
struct Floating {
  Digits digits;
  int64_t power;
};

// An optional sign, digits with at most one point (at least one digit), an
// optional exponent ("@", or "e" or "E" up to base 10, a sign and at least
// one decimal digit), nothing else; the power, the exponent less the digits
// after the point, at most ZORV_MPF_MAX_POWER either way.
Floating read_floating(std::string_view text, int base) {
  Floating number{{false, false, base == 0 ? 10 : base, {}}, 0};
  Digits &digits = number.digits;
  if (digits.base < 2 || digits.base > 62) return number;
  size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) digits.negative = text[at++] == '-';
  size_t count = 0, after_point = 0;
  bool point = false;
  for (; at < text.size(); at++) {
    if (text[at] == '.' && !point) {
      point = true;
      continue;
    }
    if (!append_digits(digits, text.substr(at, 1))) break;
    count++;
    if (point) after_point++;
  }
  if (count == 0) return number;
  int64_t exponent = 0;
  const bool marker =
      at < text.size() && (text[at] == '@' || (digits.base <= 10 && (text[at] == 'e' || text[at] == 'E')));
  if (marker) {
    at++;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) at++;
    const size_t first = at;
    // Far beyond any power that may be accepted, whatever the point's digits.
    constexpr int64_t SATURATED = int64_t{1} << 50;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; at++)
      exponent = std::min(exponent * 10 + (text[at] - '0'), SATURATED);
    if (at == first) return number;
    if (negative) exponent = -exponent;
  }
  number.power = exponent - static_cast<int64_t>(after_point);
  digits.valid = at == text.size() && number.power >= -ZORV_MPF_MAX_POWER && number.power <= ZORV_MPF_MAX_POWER;
  return number;
}

// ---- Values ----

// Whether z holds the number: its sign and, by refmpn_get_str, the digits
// of its magnitude in the number's base.
bool holds(mpz_srcptr z, const Digits &number) {
  const mp_size_t size = z->size < 0 ? -z->size : z->size;
  if (number.values.empty()) return z->size == 0;
  if (size == 0 || (z->size < 0) != number.negative || z->d[size - 1] == 0) return false;
  std::vector<mp_limb_t> magnitude(z->d, z->d + size);
  std::vector<unsigned char> values(size_t{ZORV_LIMB_BITS} * size + 1);
  const uint64_t count = refmpn_get_str(values.data(), number.base, magnitude.data(), size);
  return count == number.values.size() && std::equal(number.values.begin(), number.values.end(), values.begin());
}

// Natural numbers as limb vectors without high zero limbs (none for 0), for
// the floats' exact values.
using Natural = std::vector<mp_limb_t>;

// x·factor + addend.
void multiply_add(Natural &x, mp_limb_t factor, mp_limb_t addend) {
  mp_limb_t carry = addend;
  if (!x.empty()) {
    carry = refmpn_mul_1(x.data(), x.data(), static_cast<mp_size_t>(x.size()), factor);
    carry += refmpn_add_1(x.data(), x.data(), static_cast<mp_size_t>(x.size()), addend);
  }
  if (carry != 0) x.push_back(carry);
}

Natural multiply(const Natural &x, const Natural &y) {
  Natural product(x.size() + y.size() + 1);
  refmpn_mul_any(product.data(), x.data(), static_cast<mp_size_t>(x.size()), y.data(),
                 static_cast<mp_size_t>(y.size()));
  product.resize(refmpn_normalize(product.data(), static_cast<mp_size_t>(product.size())));
  return product;
}

Natural shift_left(const Natural &x, uint64_t bits) {
  if (x.empty()) return x;
  Natural shifted(bits / ZORV_LIMB_BITS, 0);
  shifted.insert(shifted.end(), x.begin(), x.end());
  const auto within = static_cast<uint32_t>(bits % ZORV_LIMB_BITS);
  if (within != 0) {
    const mp_size_t low = static_cast<mp_size_t>(bits / ZORV_LIMB_BITS);
    const mp_size_t size = static_cast<mp_size_t>(x.size());
    const mp_limb_t out = refmpn_lshift(shifted.data() + low, shifted.data() + low, size, within);
    if (out != 0) shifted.push_back(out);
  }
  return shifted;
}

int compare(const Natural &x, const Natural &y) {
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.empty() ? 0 : refmpn_cmp(x.data(), y.data(), static_cast<mp_size_t>(x.size()));
}

// base^power by squaring, from the power's top bit down: a power of the
// bound, 10^100000 for instance, takes 17 squarings, of which the reference
// arithmetic does the large ones with the Toom products.
Natural power_of(int base, int64_t power) {
  Natural result{1};
  for (int bit = std::bit_width(static_cast<uint64_t>(power)); bit-- > 0;) {
    result = multiply(result, result);
    if (((power >> bit) & 1) != 0) multiply_add(result, static_cast<mp_limb_t>(base), 0);
  }
  return result;
}

uint64_t bit_length(const Natural &x) {
  return x.empty() ? 0 : ZORV_LIMB_BITS * (x.size() - 1) + (ZORV_LIMB_BITS - refmpn_count_leading_zeros(x.back()));
}

// Whether |m|·2^exp is the exact value digits·base^power truncated to prec
// significant bits.  With k = exp - (prec - len(m)) and M = |m|·2^(prec -
// len(m)), a number of exactly prec bits, that is M·2^k <= value <
// (M + 1)·2^k, which is compared in integers after both sides are
// multiplied by the denominator base^-power (when the power is negative)
// and by 2^-k (when k is).
bool truncates(const Natural &m, int32_t exp, uint32_t prec, const Floating &number) {
  Natural value;
  for (const uint8_t digit : number.digits.values)
    multiply_add(value, static_cast<mp_limb_t>(number.digits.base), digit);
  value = multiply(value, power_of(number.digits.base, std::max<int64_t>(number.power, 0)));
  const Natural den = power_of(number.digits.base, std::max<int64_t>(-number.power, 0));
  const uint64_t spread = prec - bit_length(m);
  const int64_t k = exp - static_cast<int64_t>(spread);
  Natural high = shift_left(m, spread);
  Natural low = multiply(high, den);
  multiply_add(high, 1, 1);
  high = multiply(high, den);
  if (k >= 0) {
    low = shift_left(low, static_cast<uint64_t>(k));
    high = shift_left(high, static_cast<uint64_t>(k));
  } else {
    value = shift_left(value, static_cast<uint64_t>(-k));
  }
  return compare(low, value) <= 0 && compare(value, high) < 0;
}

// ---- The conversions ----

bool is_one(mpz_srcptr z) { return z->size == 1 && z->d[0] == 1; }

void check_integer(const Case &c) {
  mpz_t z;
  __zorvz_init(z);
  int status;
  if (c.conversion == INTEGER_INIT) {
    status = __zorvz_init_set_str(z, c.text.c_str(), c.base);
  } else {
    if (c.holds_value) __zorvz_set_ui(z, 123456789);
    status = __zorvz_set_str(z, c.text.c_str(), c.base);
  }
  const Digits number = read_integer(c.text, c.base);
  if (status != (number.valid ? 0 : -1)) report(c, number.valid ? "a number was refused" : "not a number, accepted");
  if (!holds(z, number.valid ? number : Digits{true, false, 10, {}}))
    report(c, number.valid ? "the value is not the text's" : "a refused text left a value that is not 0");
  __zorvz_clear(z);
}

void check_rational(const Case &c) {
  mpq_t q;
  __zorvq_init(q);
  if (c.holds_value && __zorvq_set_str(q, "-355/113", 10) != 0) report(c, "\"-355/113\" was refused");
  const int status = __zorvq_set_str(q, c.text.c_str(), c.base);
  const Fraction fraction = read_fraction(c.text, c.base);
  if (status != (fraction.valid ? 0 : -1))
    report(c, fraction.valid ? "a number was refused" : "not a number, accepted");
  if (fraction.valid) {
    if (!holds(mpq_numref(q), fraction.num)) report(c, "the numerator is not the text's");
    if (!holds(mpq_denref(q), fraction.den)) report(c, "the denominator is not the text's");
  } else if (mpq_numref(q)->size != 0 || !is_one(mpq_denref(q))) {
    report(c, "a refused text left a value that is not 0/1");
  }
  __zorvq_clear(q);
}

void check_float(const Case &c) {
  mpf_t f;
  if (c.default_precision)
    __zorvf_init(f);
  else
    __zorvf_init2(f, c.precision);
  const uint32_t prec = c.default_precision ? ZORV_MPF_DEFAULT_PREC : std::max<uint32_t>(c.precision, 1);
  if (__zorvf_get_prec(f) != prec) report(c, "the precision is not the one asked for");
  if (c.holds_value && __zorvf_set_str(f, "-7.5", 10) != 0) report(c, "\"-7.5\" was refused");
  const int status = __zorvf_set_str(f, c.text.c_str(), c.base);
  const Floating number = read_floating(c.text, c.base);
  if (status != (number.digits.valid ? 0 : -1))
    report(c, number.digits.valid ? "a number was refused" : "not a number, accepted");

  mpz_t m;
  __zorvz_init(m);
  const int32_t exp = __zorvf_get_mantissa_exp(m, f);
  const mp_size_t size = m->size < 0 ? -m->size : m->size;
  if (!number.digits.valid || number.digits.values.empty()) {
    if (size != 0 || exp != 0) report(c, number.digits.valid ? "0 is not stored as 0" : "a refused text left a value");
  } else {
    const Natural magnitude(m->d, m->d + size);
    if (size == 0 || magnitude.back() == 0) report(c, "the mantissa is 0 or has a high zero limb");
    if ((magnitude[0] & 1) == 0) report(c, "the mantissa is even");
    if (bit_length(magnitude) > prec) report(c, "the mantissa is longer than the precision");
    if ((m->size < 0) != number.digits.negative) report(c, "the sign is not the text's");
    if (!truncates(magnitude, exp, prec, number)) report(c, "the value is not the text's truncated to the precision");
  }
  __zorvz_clear(m);
  __zorvf_clear(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  tests_memory_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in{data, size};
  const uint8_t choice = take_byte(in);
  Case c;
  static_assert(CONVERSION_COUNT == 4, "the choice byte's low two bits name the conversion");
  c.conversion = static_cast<Conversion>(choice & 3);
  c.holds_value = (choice & 4) != 0;
  c.default_precision = (choice & 8) != 0;
  c.base = take_byte(in) % 65 - 1;
  c.precision = static_cast<uint32_t>(take_unsigned(in, 2) % (MAX_PRECISION + 1));
  c.text = take_text(in);

  const tests_memory_record *const live = tests_memory_list;
  switch (c.conversion) {
    case INTEGER:
    case INTEGER_INIT: check_integer(c); break;
    case RATIONAL: check_rational(c); break;
    case FLOAT: check_float(c); break;
  }
  if (tests_memory_list != live) report(c, "blocks taken from the tracker were not given back");
  return 0;
}
