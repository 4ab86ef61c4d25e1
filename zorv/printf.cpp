// Formatted output.  Each directive of the format is parsed here.  The C
// library's own directives are rebuilt one at a time, with width and
// precision as plain numbers, and handed to its snprintf together with the
// argument fetched at its proper type.  The library's integer directives (the
// length modifiers N, M and Z) are converted and laid out here.
//
// Text goes to the destination piece by piece, in order, so that output to a
// stream interleaves correctly with what the C library writes to it.  Scratch
// memory comes from the standard heap, never from the installed memory
// functions, so printing does not disturb an allocation tracker; like every
// allocation of the library it ends the process when memory is exhausted.
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <type_traits>

#include "internal.h"

namespace {

using zorv::u128;

// Where the text goes: a stream, or a caller's buffer that keeps what fits.
struct Sink {
  FILE *stream;
  char *buffer;
  size_t capacity;
  size_t count;  // characters produced so far, kept or not
};

bool emit(Sink &sink, const char *text, size_t length) {
  if (length == 0) return true;
  if (sink.stream != nullptr) {
    if (std::fwrite(text, 1, length, sink.stream) != length) return false;
  } else if (sink.count + 1 < sink.capacity) {
    size_t room = sink.capacity - 1 - sink.count;
    std::memcpy(sink.buffer + sink.count, text, length < room ? length : room);
  }
  sink.count += length;
  return true;
}

bool emit_repeated(Sink &sink, char c, size_t times) {
  char run[64];
  std::memset(run, c, sizeof run);
  while (times > 0) {
    size_t part = times < sizeof run ? times : sizeof run;
    if (!emit(sink, run, part)) return false;
    times -= part;
  }
  return true;
}

// The argument list, wrapped so that helpers can take it by reference.
struct Args {
  va_list list;
};

enum class Length { none, hh, h, l, ll, j, z, t, L, N, M, Z };
constexpr int LENGTH_COUNT = static_cast<int>(Length::Z) + 1;  // Z the last

// The length modifiers as a directive spells them, each two-letter one
// before the one-letter modifier that begins it.
struct LengthModifier {
  const char *text;
  Length length;
};
constexpr LengthModifier LENGTH_MODIFIERS[] = {
    {"hh", Length::hh}, {"h", Length::h}, {"ll", Length::ll}, {"l", Length::l}, {"j", Length::j}, {"z", Length::z},
    {"t", Length::t},   {"L", Length::L}, {"N", Length::N},   {"M", Length::M}, {"Z", Length::Z},
};

// Each length but none spelled once.
constexpr bool every_length_spelled_once() {
  for (int length = static_cast<int>(Length::none) + 1; length < LENGTH_COUNT; length++) {
    int spellings = 0;
    for (const LengthModifier &modifier : LENGTH_MODIFIERS) spellings += static_cast<int>(modifier.length) == length;
    if (spellings != 1) return false;
  }
  return static_cast<int>(std::size(LENGTH_MODIFIERS)) == LENGTH_COUNT - 1;
}
static_assert(every_length_spelled_once());

constexpr const char *length_text(Length length) {
  for (const LengthModifier &modifier : LENGTH_MODIFIERS)
    if (modifier.length == length) return modifier.text;
  return "";
}

// Reads a length modifier, if there is one, from the text.
Length parse_length(const char *&text) {
  for (const LengthModifier &modifier : LENGTH_MODIFIERS) {
    const size_t size = std::strlen(modifier.text);
    if (std::strncmp(text, modifier.text, size) == 0) {
      text += size;
      return modifier.length;
    }
  }
  return Length::none;
}

constexpr bool is_limb_length(Length length) {
  return length == Length::N || length == Length::M || length == Length::Z;
}

struct Directive {
  bool left;       // '-'
  bool plus;       // '+'
  bool space;      // ' '
  bool alternate;  // '#'
  bool zero;       // '0'
  int width;       // 0 when none is given
  int precision;   // negative when none is given
  Length length;
  char conversion;
};

enum class Parse { ok, malformed, too_wide };

// Whether the C language (or, for N, M and Z, this library) defines the
// conversion with this length modifier.
bool accepts(Length length, char conversion) {
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X': return length != Length::L;
    case 'n': return length != Length::L && !is_limb_length(length);
    case 'c':
    case 's': return length == Length::none || length == Length::l;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return length == Length::none || length == Length::l || length == Length::L;
    case 'p':
    case '%': return length == Length::none;
    default: return false;
  }
}

// Reads a run of decimal digits at *text; INT_MAX + 1 stands for anything
// larger than INT_MAX.
int64_t read_number(const char *&text) {
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT_MAX) value = int64_t{INT_MAX} + 1;
  }
  return value;
}

// Parses the directive that follows a '%', leaving text after its last
// character (after the conversion, or where a malformed directive stops).
Parse parse_directive(const char *&text, Args &args, Directive &d) {
  d = Directive{false, false, false, false, false, 0, -1, Length::none, '\0'};
  for (;; ++text) {
    if (*text == '-')
      d.left = true;
    else if (*text == '+')
      d.plus = true;
    else if (*text == ' ')
      d.space = true;
    else if (*text == '#')
      d.alternate = true;
    else if (*text == '0')
      d.zero = true;
    else
      break;
  }

  int64_t width = 0;
  if (*text == '*') {
    ++text;
    width = va_arg(args.list, int);
    if (width < 0) {
      d.left = true;
      width = -width;
    }
  } else {
    width = read_number(text);
  }
  if (width > INT_MAX) return Parse::too_wide;
  d.width = static_cast<int>(width);

  if (*text == '.') {
    ++text;
    int64_t precision = 0;
    if (*text == '*') {
      ++text;
      precision = va_arg(args.list, int);  // a negative one counts as none
    } else {
      precision = read_number(text);
    }
    if (precision > INT_MAX) return Parse::too_wide;
    d.precision = precision < 0 ? -1 : static_cast<int>(precision);
  }

  d.length = parse_length(text);

  if (*text == '\0' || !accepts(d.length, *text)) return Parse::malformed;
  d.conversion = *text++;
  return Parse::ok;
}

// The directive as the C library reads it: flags, width and precision as
// numbers, length modifier and conversion.
void c_directive(const Directive &d, char *out, size_t size) {
  char *end = out + size - 1;  // room for the terminating null
  *out++ = '%';
  if (d.left) *out++ = '-';
  if (d.plus) *out++ = '+';
  if (d.space) *out++ = ' ';
  if (d.alternate) *out++ = '#';
  if (d.zero) *out++ = '0';
  if (d.width > 0) out = std::to_chars(out, end, d.width).ptr;
  if (d.precision >= 0) {
    *out++ = '.';
    out = std::to_chars(out, end, d.precision).ptr;
  }
  for (const char *length = length_text(d.length); *length != '\0'; ++length) *out++ = *length;
  *out++ = d.conversion;
  *out = '\0';
}

// Formats one value with the C library and passes the text on.
template <typename T>
bool emit_with_c_library(Sink &sink, const char *format, T value) {
  char local[256];
  int length = std::snprintf(local, sizeof local, format, value);
  if (length < 0) return false;
  size_t size = static_cast<size_t>(length);
  if (size < sizeof local) return emit(sink, local, size);

  char *text = static_cast<char *>(zorv::heap_allocate(size + 1));
  bool written = std::snprintf(text, size + 1, format, value) == length && emit(sink, text, size);
  std::free(text);
  return written;
}

bool emit_signed(Sink &sink, const char *format, Length length, Args &args) {
  switch (length) {
    case Length::l: return emit_with_c_library(sink, format, va_arg(args.list, long));
    case Length::ll: return emit_with_c_library(sink, format, va_arg(args.list, long long));
    case Length::j: return emit_with_c_library(sink, format, va_arg(args.list, intmax_t));
    case Length::z: return emit_with_c_library(sink, format, va_arg(args.list, std::make_signed_t<size_t>));
    case Length::t: return emit_with_c_library(sink, format, va_arg(args.list, ptrdiff_t));
    default: return emit_with_c_library(sink, format, va_arg(args.list, int));  // hh and h arrive as int
  }
}

bool emit_unsigned(Sink &sink, const char *format, Length length, Args &args) {
  switch (length) {
    case Length::l: return emit_with_c_library(sink, format, va_arg(args.list, unsigned long));
    case Length::ll: return emit_with_c_library(sink, format, va_arg(args.list, unsigned long long));
    case Length::j: return emit_with_c_library(sink, format, va_arg(args.list, uintmax_t));
    case Length::z: return emit_with_c_library(sink, format, va_arg(args.list, size_t));
    case Length::t: return emit_with_c_library(sink, format, va_arg(args.list, std::make_unsigned_t<ptrdiff_t>));
    default: return emit_with_c_library(sink, format, va_arg(args.list, unsigned));
  }
}

// Stores the count of characters produced so far for %n.
void store_count(Length length, Args &args, size_t count) {
  switch (length) {
    case Length::hh: *va_arg(args.list, signed char *) = static_cast<signed char>(count); break;
    case Length::h: *va_arg(args.list, short *) = static_cast<short>(count); break;
    case Length::l: *va_arg(args.list, long *) = static_cast<long>(count); break;
    case Length::ll: *va_arg(args.list, long long *) = static_cast<long long>(count); break;
    case Length::j: *va_arg(args.list, intmax_t *) = static_cast<intmax_t>(count); break;
    case Length::z:
      *va_arg(args.list, std::make_signed_t<size_t> *) = static_cast<std::make_signed_t<size_t>>(count);
      break;
    case Length::t: *va_arg(args.list, ptrdiff_t *) = static_cast<ptrdiff_t>(count); break;
    default: *va_arg(args.list, int *) = static_cast<int>(count); break;
  }
}

// One of the C library's directives, with its argument.
bool emit_standard(Sink &sink, const Directive &d, Args &args) {
  char format[48];
  c_directive(d, format, sizeof format);
  switch (d.conversion) {
    case 'd':
    case 'i': return emit_signed(sink, format, d.length, args);
    case 'u':
    case 'o':
    case 'x':
    case 'X': return emit_unsigned(sink, format, d.length, args);
    case 'c':
      // wint_t may be narrower than int and then arrives promoted.
      if (d.length == Length::l) return emit_with_c_library(sink, format, va_arg(args.list, decltype(+wint_t{})));
      return emit_with_c_library(sink, format, va_arg(args.list, int));
    case 's':
      if (d.length == Length::l) return emit_with_c_library(sink, format, va_arg(args.list, const wchar_t *));
      return emit_with_c_library(sink, format, va_arg(args.list, const char *));
    case 'p': return emit_with_c_library(sink, format, va_arg(args.list, const void *));
    case 'n': store_count(d.length, args, sink.count); return true;
    case '%': return emit(sink, "%", 1);
    default:  // the floating conversions
      if (d.length == Length::L) return emit_with_c_library(sink, format, va_arg(args.list, long double));
      return emit_with_c_library(sink, format, va_arg(args.list, double));
  }
}

constexpr char lower_digits[] = "0123456789abcdef";
constexpr char upper_digits[] = "0123456789ABCDEF";

// Writes the digits of {p, n} in base 2^bits backwards, ending just before
// end, and returns the first digit; p[n - 1] is nonzero.
char *power_of_two_digits(char *end, mp_srcptr p, mp_size_t n, unsigned bits, const char *digits) {
  uint64_t total_bits = uint64_t{ZORV_LIMB_BITS} * (n - 1) + static_cast<uint64_t>(std::bit_width(p[n - 1]));
  mp_limb_t mask = (mp_limb_t{1} << bits) - 1;
  for (uint64_t position = 0; position < total_bits; position += bits) {
    const auto index = static_cast<mp_size_t>(position / ZORV_LIMB_BITS);
    unsigned offset = static_cast<unsigned>(position % ZORV_LIMB_BITS);
    mp_limb_t value = p[index] >> offset;
    // An octal digit may take its high bits from the next limb.
    if (offset + bits > ZORV_LIMB_BITS && index + 1 < n) value |= p[index + 1] << (ZORV_LIMB_BITS - offset);
    *--end = digits[value & mask];
  }
  return end;
}

// Decimal conversion takes 19 digits at a time.  10^19 has its top bit set,
// so it serves as a normalised divisor for the two-by-one division with a
// precomputed inverse.
constexpr mp_limb_t ten_to_19 = 10000000000000000000u;
static_assert(ten_to_19 >> (ZORV_LIMB_BITS - 1) == 1);
constexpr int chunk_digits = 19;
constexpr mp_limb_t ten_to_19_inverse = zorv::invert_limb(ten_to_19);

// Divides {p, n} by 10^19 in place and returns the remainder.
mp_limb_t divide_by_ten_to_19(mp_ptr p, mp_size_t n) {
  mp_limb_t remainder = 0;
  for (mp_size_t i = n - 1; i >= 0; i--) {
    const zorv::LimbDivision step = zorv::div_2by1(remainder, p[i], ten_to_19, ten_to_19_inverse);
    p[i] = step.quotient;
    remainder = step.remainder;
  }
  return remainder;
}

// Writes the decimal digits of {scratch, n} backwards, ending just before
// end, and returns the first digit; p[n - 1] is nonzero and scratch is
// consumed.  Quadratic, which is fine for printing.
char *decimal_digits(char *end, mp_ptr scratch, mp_size_t n) {
  while (n > 0) {
    mp_limb_t chunk = divide_by_ten_to_19(scratch, n);
    n = zorv::normalized_size(scratch, n);
    // Every chunk but the most significant keeps its leading zeros.
    int places = n > 0 ? chunk_digits : 1;
    for (; places > 0 || chunk != 0; --places) {
      *--end = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  return end;
}

// Lays out an integer's digits as the C library does for its integer
// conversions: sign, "0x" prefix, precision zeros and padding to the width.
// digits is "0" for zero.
bool emit_laid_out(Sink &sink, const Directive &d, bool negative, const char *digits, size_t digit_count) {
  bool is_zero = digits[0] == '0';
  bool is_signed = d.conversion == 'd' || d.conversion == 'i';
  const char *sign = negative ? "-" : !is_signed ? "" : d.plus ? "+" : d.space ? " " : "";
  const char *prefix = "";
  if (d.alternate && !is_zero && d.conversion == 'x') prefix = "0x";
  if (d.alternate && !is_zero && d.conversion == 'X') prefix = "0X";

  size_t shown = is_zero && d.precision == 0 ? 0 : digit_count;
  size_t precision = d.precision > 0 ? static_cast<size_t>(d.precision) : 0;
  size_t zeros = precision > shown ? precision - shown : 0;
  if (d.alternate && d.conversion == 'o' && zeros == 0 && (shown == 0 || digits[0] != '0')) zeros = 1;

  size_t body = std::strlen(sign) + std::strlen(prefix) + zeros + shown;
  size_t width = static_cast<size_t>(d.width);
  size_t padding = width > body ? width - body : 0;
  bool zero_padded = d.zero && !d.left && d.precision < 0;
  if (!d.left && !zero_padded && !emit_repeated(sink, ' ', padding)) return false;
  if (!emit(sink, sign, std::strlen(sign)) || !emit(sink, prefix, std::strlen(prefix))) return false;
  if (!emit_repeated(sink, '0', zero_padded ? zeros + padding : zeros)) return false;
  if (!emit(sink, digits, shown)) return false;
  return !d.left || emit_repeated(sink, ' ', padding);
}

// An N, M or Z directive: the number {p, |size|}, negative when size is.
bool emit_limb_integer(Sink &sink, const Directive &d, mp_srcptr p, mp_size_t size) {
  bool negative = size < 0;
  const mp_size_t n = zorv::normalized_size(p, zorv::abs_size(size));
  if (n == 0) return emit_laid_out(sink, d, false, "0", 1);

  // At most 22 octal, 20 decimal or 16 hexadecimal digits per limb, and a
  // copy of the number for the decimal conversion to divide.
  bool decimal = d.conversion == 'd' || d.conversion == 'i' || d.conversion == 'u';
  const size_t text_size = size_t{22} * static_cast<size_t>(n);
  const size_t scratch_size = decimal ? static_cast<size_t>(n) * sizeof(mp_limb_t) : 0;
  char *block = static_cast<char *>(zorv::heap_allocate(scratch_size + text_size));
  char *end = block + scratch_size + text_size;
  char *first;
  if (decimal) {
    mp_ptr scratch = reinterpret_cast<mp_ptr>(block);
    zorv::copyi(scratch, p, n);
    first = decimal_digits(end, scratch, n);
  } else if (d.conversion == 'o') {
    first = power_of_two_digits(end, p, n, 3, lower_digits);
  } else {
    first = power_of_two_digits(end, p, n, 4, d.conversion == 'X' ? upper_digits : lower_digits);
  }
  bool written = emit_laid_out(sink, d, negative, first, static_cast<size_t>(end - first));
  std::free(block);
  return written;
}

bool emit_extended(Sink &sink, const Directive &d, Args &args) {
  switch (d.length) {
    case Length::N: {
      mp_srcptr p = va_arg(args.list, mp_srcptr);
      mp_size_t n = va_arg(args.list, mp_size_t);
      return emit_limb_integer(sink, d, p, n);
    }
    case Length::M: {
      mp_limb_t limb = va_arg(args.list, mp_limb_t);
      return emit_limb_integer(sink, d, &limb, 1);
    }
    default: {
      mpz_srcptr z = va_arg(args.list, mpz_srcptr);
      return emit_limb_integer(sink, d, z->d, z->size);
    }
  }
}

// Formats into the sink; returns the count of characters, or -1 on an output
// error or a count beyond INT_MAX.
int format_into(Sink &sink, const char *format, Args &args) {
  const char *text = format;
  while (*text != '\0') {
    const char *percent = std::strchr(text, '%');
    if (percent == nullptr) {
      if (!emit(sink, text, std::strlen(text))) return -1;
      break;
    }
    if (!emit(sink, text, static_cast<size_t>(percent - text))) return -1;

    text = percent + 1;
    Directive d;
    Parse parsed = parse_directive(text, args, d);
    if (parsed == Parse::too_wide) {
      errno = EOVERFLOW;
      return -1;
    }
    if (parsed == Parse::malformed) {
      // Shown as it stands, up to and including the offending character.
      if (*text != '\0') ++text;
      if (!emit(sink, percent, static_cast<size_t>(text - percent))) return -1;
      continue;
    }
    bool written = is_limb_length(d.length) ? emit_extended(sink, d, args) : emit_standard(sink, d, args);
    if (!written) return -1;
  }
  if (sink.count > INT_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  return static_cast<int>(sink.count);
}

}  // namespace

int zorv::vfprintf(FILE *stream, const char *format, va_list args) {
  Sink sink{stream, nullptr, 0, 0};
  Args copy;
  va_copy(copy.list, args);
  int count = format_into(sink, format, copy);
  va_end(copy.list);
  return count;
}

int zorv::vsnprintf(char *buffer, size_t size, const char *format, va_list args) {
  Sink sink{nullptr, buffer, size, 0};
  Args copy;
  va_copy(copy.list, args);
  int count = format_into(sink, format, copy);
  va_end(copy.list);
  if (size > 0) buffer[sink.count < size ? sink.count : size - 1] = '\0';
  return count;
}

ZORV_EXPORT(__zorv_vfprintf, vfprintf);
ZORV_EXPORT(__zorv_vsnprintf, vsnprintf);

extern "C" {

int __zorv_fprintf(FILE *stream, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int count = zorv::vfprintf(stream, format, args);
  va_end(args);
  return count;
}

int __zorv_printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int count = zorv::vfprintf(stdout, format, args);
  va_end(args);
  return count;
}

int __zorv_snprintf(char *buffer, size_t size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int count = zorv::vsnprintf(buffer, size, format, args);
  va_end(args);
  return count;
}

}  // extern "C"
