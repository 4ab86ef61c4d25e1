// Fuzzes the formatted output of __zorv_snprintf: the standard directives
// and the library's own length modifiers N (limb vector), M (limb) and Z
// (integer object).
//
// Input: a format sketch, up to the first zero byte, then the bytes that
// the arguments are drawn from.  The sketch is read as the library reads a
// format (literal text, then '%', flags, width, precision, length modifier
// and conversion), but what goes to the library is rebuilt from it, so that
// every argument passed is of the type that its directive reads:
//   - a directive that C (or, for N, M and Z, the library) defines takes
//     its arguments from the argument bytes, '*' widths and precisions
//     included;
//   - "%" with flags, width and precision, and a directive that is not
//     defined, take none: their '*' are dropped, as a malformed directive
//     with '*' would read an argument that is not there;
//   - widths and precisions above MAX_SPELLED are cut down to it, except
//     that one beyond INT_MAX stays beyond it, which fails the call;
//   - the sketch is cut into calls of at most one directive with arguments
//     each, and each call's format ends in "%d" with a sentinel argument, so
//     that a directive that takes the wrong number of arguments shows.
// An unfinished directive at the end of the sketch stays at the end of the
// last call's format.
//
// The output of each call must be the text pieced together from: literal
// text as it stands, "%" for "%%", a malformed directive as it stands, what
// the C library's snprintf makes of a standard directive alone with the
// same arguments, and for N, M and Z the digits of the number by the
// reference arithmetic's refmpn_get_str, laid out as the C library lays out
// an integer of one digit with the same flags, width and precision (see
// limb_integer_text).  A call must return the length of that text, or -1
// where a width beyond INT_MAX or the C library fails it, and %n must store
// the count of characters before it.  Each call runs twice: with room for
// the whole text and with a buffer of a size drawn from the input, whose
// characters must be the text's first ones and a terminating null.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz.h"
#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

constexpr size_t MAX_SKETCH = 512;
constexpr int64_t MAX_SPELLED = 9999;
// A width or precision as the sketch spells it past INT_MAX.
constexpr int64_t BEYOND_INT_MAX = int64_t{INT_MAX} + 1;
constexpr mp_size_t MAX_LIMBS = 64;
// What a %n target holds before the call.
constexpr int UNSTORED = -77;

// Length modifiers, each two-letter one before the one-letter one that
// begins it.
constexpr std::string_view LENGTHS[] = {"hh", "h", "ll", "l", "j", "z", "t", "L", "N", "M", "Z"};

bool is_limb_length(std::string_view length) { return length == "N" || length == "M" || length == "Z"; }

bool is_one_of(char c, const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Whether C (or, for N, M and Z, the library) defines the conversion with
// this length modifier.
bool takes_arguments(std::string_view length, char conversion) {
  if (is_one_of(conversion, "diuoxX")) return length != "L";
  if (conversion == 'n') return length != "L" && !is_limb_length(length);
  if (conversion == 'c' || conversion == 's') return length.empty() || length == "l";
  if (is_one_of(conversion, "fFeEgGaA")) return length.empty() || length == "l" || length == "L";
  return conversion == 'p' && length.empty();
}

// A width or a precision: none, spelled as a number, or '*' with the int
// argument it takes.
struct Amount {
  enum Kind { NONE, SPELLED, STAR } kind;
  int64_t spelled;
  int star;
};

// Where %n stores, one target for each length modifier.
struct CountTargets {
  signed char hh;
  short h;
  int none;
  long l;
  long long ll;
  intmax_t j;
  std::make_signed_t<size_t> z;
  ptrdiff_t t;
};

// The argument values of a directive.
struct Value {
  uint64_t bits;  // integers, characters, pointers and limbs
  double real;
  long double long_real;
  std::string text;
  std::wstring wide_text;
  std::vector<mp_limb_t> limbs;  // N and Z: at least one limb, size of them in use
  mp_size_t size;
  zorv_mpz_struct integer;  // Z: {limbs, size}
  CountTargets counts;
};

struct Piece {
  enum Kind { LITERAL, PERCENT, MALFORMED, DIRECTIVE, UNFINISHED } kind;
  std::string text;  // as it stands in the format
  std::string flags;
  Amount width, precision;
  std::string_view length;
  char conversion;
  Value value;  // of a DIRECTIVE
};

[[noreturn]] void report(const std::string &format, const char *what) {
  std::fprintf(stderr, "fuzz-printf: %s\n  format ", what);
  print_quoted(stderr, format);
  std::fputc('\n', stderr);
  std::abort();
}

// ---- The sketch ----

// A run of decimal digits, or '*'.
Amount read_amount(std::string_view sketch, size_t &at) {
  if (at < sketch.size() && sketch[at] == '*') {
    at++;
    return {Amount::STAR, 0, 0};
  }
  if (at == sketch.size() || sketch[at] < '0' || sketch[at] > '9') return {Amount::NONE, 0, 0};
  int64_t value = 0;
  for (; at < sketch.size() && sketch[at] >= '0' && sketch[at] <= '9'; at++)
    value = std::min(value * 10 + (sketch[at] - '0'), BEYOND_INT_MAX);
  return {Amount::SPELLED, value > INT_MAX ? value : std::min(value, MAX_SPELLED), 0};
}

std::string spell(const Amount &amount) {
  if (amount.kind == Amount::STAR) return "*";
  return amount.kind == Amount::SPELLED ? std::to_string(amount.spelled) : "";
}

// The text of a directive from its parts.
void spell(Piece &piece) {
  piece.text = "%" + piece.flags + spell(piece.width);
  if (piece.precision.kind != Amount::NONE) piece.text += "." + spell(piece.precision);
  piece.text += piece.length;
  if (piece.kind != Piece::UNFINISHED) piece.text += piece.conversion;
}

// Reads the directive at sketch[at], a '%', and rebuilds it.
Piece read_directive(std::string_view sketch, size_t &at) {
  Piece piece{};
  at++;
  for (; at < sketch.size() && is_one_of(sketch[at], "-+ #0"); at++) piece.flags += sketch[at];
  piece.width = read_amount(sketch, at);
  if (at < sketch.size() && sketch[at] == '.') {
    at++;
    piece.precision = read_amount(sketch, at);
    if (piece.precision.kind == Amount::NONE) piece.precision = {Amount::SPELLED, 0, 0};
  }
  for (const std::string_view length : LENGTHS) {
    if (sketch.substr(at).starts_with(length)) {
      piece.length = length;
      at += length.size();
      break;
    }
  }
  if (at == sketch.size()) {
    piece.kind = Piece::UNFINISHED;
  } else {
    piece.conversion = sketch[at++];
    piece.kind = takes_arguments(piece.length, piece.conversion)   ? Piece::DIRECTIVE
                 : piece.conversion == '%' && piece.length.empty() ? Piece::PERCENT
                                                                   : Piece::MALFORMED;
  }
  spell(piece);
  if (piece.kind != Piece::DIRECTIVE && (piece.width.kind == Amount::STAR || piece.precision.kind == Amount::STAR)) {
    if (piece.width.kind == Amount::STAR) piece.width = {Amount::NONE, 0, 0};
    if (piece.precision.kind == Amount::STAR) piece.precision = {Amount::SPELLED, 0, 0};
    spell(piece);
    // Without its '*' a directive may read differently ("%*5" as "%5"
    // that would go on into what follows): then it ends in 'y' instead.
    size_t end = 0;
    if (read_directive(piece.text, end).kind != piece.kind || end != piece.text.size()) {
      piece.kind = Piece::MALFORMED;
      piece.conversion = 'y';
      spell(piece);
    }
  }
  return piece;
}

std::vector<Piece> read_sketch(std::string_view sketch) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at < sketch.size()) {
    if (sketch[at] == '%') {
      pieces.push_back(read_directive(sketch, at));
    } else {
      const size_t end = std::min(sketch.find('%', at), sketch.size());
      pieces.push_back({Piece::LITERAL, std::string(sketch.substr(at, end - at)), "", {}, {}, "", 0, {}});
      at = end;
    }
  }
  return pieces;
}

// ---- Arguments ----

// A '*' argument: any 16-bit value, the lowest standing for INT_MIN.
int take_star(FuzzInput &in) {
  const auto value = take_object<int16_t>(in);
  return value == INT16_MIN ? INT_MIN : value;
}

void take_value(Piece &piece, FuzzInput &in) {
  Value &value = piece.value;
  value.counts = {UNSTORED, UNSTORED, UNSTORED, UNSTORED, UNSTORED, UNSTORED, UNSTORED, UNSTORED};
  if (piece.width.kind == Amount::STAR) piece.width.star = take_star(in);
  if (piece.precision.kind == Amount::STAR) piece.precision.star = take_star(in);
  if (piece.length == "N" || piece.length == "Z") {
    value.size = static_cast<int8_t>(take_byte(in)) % (MAX_LIMBS + 1);
    value.limbs.resize(std::max(std::abs(value.size), 1));
    for (mp_limb_t &limb : value.limbs) limb = take_unsigned(in, 8);
    value.integer = {static_cast<int32_t>(value.limbs.size()), value.size, value.limbs.data()};
  } else if (piece.conversion == 'c') {
    value.bits = take_byte(in);
  } else if (piece.conversion == 's') {
    const size_t length = take_byte(in) % 64;
    for (size_t i = 0; i < length; i++) {
      const uint8_t byte = take_byte(in);
      value.text += static_cast<char>(byte);
      value.wide_text += static_cast<wchar_t>(byte);
    }
  } else if (is_one_of(piece.conversion, "fFeEgGaA")) {
    if (piece.length == "L") {
      // The bytes of an x87 extended number; any padding stays zero.
      value.long_real = 0;
      for (size_t i = 0; i < 10; i++) reinterpret_cast<unsigned char *>(&value.long_real)[i] = take_byte(in);
    } else {
      value.real = take_object<double>(in);
    }
  } else if (piece.conversion != 'n') {
    value.bits = take_unsigned(in, 8);
  }
}

// Calls f with a pointer to the %n target of the length modifier.
template <typename F>
int pass_count_target(std::string_view length, CountTargets &targets, F f) {
  if (length == "hh") return f(&targets.hh);
  if (length == "h") return f(&targets.h);
  if (length == "l") return f(&targets.l);
  if (length == "ll") return f(&targets.ll);
  if (length == "j") return f(&targets.j);
  if (length == "z") return f(&targets.z);
  if (length == "t") return f(&targets.t);
  return f(&targets.none);
}

// Calls f with bits as the integer type of the length modifier, signed or
// unsigned; hh and h arrive as int.
template <typename F>
int pass_integer(std::string_view length, bool is_signed, uint64_t bits, F f) {
  if (length == "l") return is_signed ? f(static_cast<long>(bits)) : f(static_cast<unsigned long>(bits));
  if (length == "ll") return is_signed ? f(static_cast<long long>(bits)) : f(static_cast<unsigned long long>(bits));
  if (length == "j") return is_signed ? f(static_cast<intmax_t>(bits)) : f(static_cast<uintmax_t>(bits));
  if (length == "z") return is_signed ? f(static_cast<std::make_signed_t<size_t>>(bits)) : f(static_cast<size_t>(bits));
  if (length == "t")
    return is_signed ? f(static_cast<ptrdiff_t>(bits)) : f(static_cast<std::make_unsigned_t<ptrdiff_t>>(bits));
  return is_signed ? f(static_cast<int>(bits)) : f(static_cast<unsigned>(bits));
}

// Calls f with the directive's value as the arguments that it reads, at the
// types at which the library and the C library read them.
template <typename F>
int pass_value(Piece &piece, F f) {
  Value &value = piece.value;
  if (piece.length == "N") return f(static_cast<mp_srcptr>(value.limbs.data()), value.size);
  if (piece.length == "M") return f(static_cast<mp_limb_t>(value.bits));
  if (piece.length == "Z") return f(static_cast<mpz_srcptr>(&value.integer));
  switch (piece.conversion) {
    case 'c':
      // wint_t may be narrower than int and then arrives promoted.
      if (piece.length == "l") return f(static_cast<decltype(+wint_t{})>(value.bits));
      return f(static_cast<int>(value.bits));
    case 's':
      if (piece.length == "l") return f(value.wide_text.c_str());
      return f(value.text.c_str());
    case 'p': return f(reinterpret_cast<const void *>(value.bits));
    case 'n': return pass_count_target(piece.length, value.counts, f);
    case 'd':
    case 'i': return pass_integer(piece.length, true, value.bits, f);
    case 'u':
    case 'o':
    case 'x':
    case 'X': return pass_integer(piece.length, false, value.bits, f);
    default: return piece.length == "L" ? f(value.long_real) : f(value.real);
  }
}

// Calls f with all the arguments of a directive: the '*' ones, then the
// value's.
template <typename F>
int pass_arguments(Piece &piece, F f) {
  return pass_value(piece, [&](auto... values) {
    const bool star_width = piece.width.kind == Amount::STAR, star_precision = piece.precision.kind == Amount::STAR;
    if (star_width && star_precision) return f(piece.width.star, piece.precision.star, values...);
    if (star_width) return f(piece.width.star, values...);
    if (star_precision) return f(piece.precision.star, values...);
    return f(values...);
  });
}

// ---- The expected text ----

// Appends what the C library's snprintf makes of format and arguments; 0
// when it fails.
template <typename... Arguments>
int append_c_text(std::string &out, const char *format, Arguments... arguments) {
  const int length = std::snprintf(nullptr, 0, format, arguments...);
  if (length < 0) return 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, arguments...);
  text.pop_back();
  out += text;
  return 1;
}

// The digits of {limbs, size} in base, a nonzero number, by the reference.
std::string digits_of(mp_srcptr limbs, mp_size_t size, int base, bool upper) {
  std::vector<mp_limb_t> copy(limbs, limbs + size);
  std::vector<unsigned char> values(size_t{ZORV_LIMB_BITS} * size + 1);
  const uint64_t count = refmpn_get_str(values.data(), base, copy.data(), size);
  std::string text;
  for (uint64_t i = 0; i < count; i++) text += (upper ? "0123456789ABCDEF" : "0123456789abcdef")[values[i]];
  return text;
}

// The text of an N, M or Z directive.  The C library lays out an integer of
// digits D as sign, "0x" prefix, precision zeros and padding to the width,
// all of which depends on D only through its length and whether it is 0.
// So the number's digits S (by the reference) take the place of the digit 1
// in the C library's layout of 1 (or -1) with width and precision lowered
// by |S| - 1 (no lower than 0), and 0 is laid out as it is.  A negative
// number in an unsigned conversion has its '-' before the prefix, which C
// does not make: its layout lowers the width by one more, and the '-' goes
// before the first character that is not padding.
int append_limb_integer_text(std::string &out, const Piece &piece) {
  const Value &value = piece.value;
  const mp_limb_t limb = value.bits;
  mp_srcptr limbs = piece.length == "M" ? &limb : value.limbs.data();
  const mp_size_t signed_size = piece.length == "M" ? 1 : value.size;
  const mp_size_t size = refmpn_normalize(limbs, std::abs(signed_size));
  const bool negative = signed_size < 0 && size != 0;
  const bool signed_conversion = piece.conversion == 'd' || piece.conversion == 'i';
  const int base = piece.conversion == 'o' ? 8 : is_one_of(piece.conversion, "xX") ? 16 : 10;
  const std::string digits = size == 0 ? "0" : digits_of(limbs, size, base, piece.conversion == 'X');
  const bool sign_apart = negative && !signed_conversion;
  const int64_t lowered = static_cast<int64_t>(digits.size()) - 1;

  bool left = false;
  int64_t width = piece.width.kind == Amount::SPELLED ? piece.width.spelled : 0;
  if (piece.width.kind == Amount::STAR) {
    width = std::abs(int64_t{piece.width.star});
    left = piece.width.star < 0;
  }
  int64_t precision = piece.precision.kind == Amount::SPELLED ? piece.precision.spelled : -1;
  if (piece.precision.kind == Amount::STAR) precision = std::max(piece.precision.star, -1);

  std::string format = "%" + piece.flags + (left ? "-" : "");
  const int64_t stand_in_width = std::max<int64_t>(width - lowered - (sign_apart ? 1 : 0), 0);
  if (stand_in_width > 0) format += std::to_string(stand_in_width);
  if (precision >= 0) format += "." + std::to_string(std::max<int64_t>(precision - lowered, 0));
  format += std::string("ll") + (signed_conversion ? 'd' : piece.conversion);
  std::string layout;
  const int stand_in = size == 0 ? 0 : negative && signed_conversion ? -1 : 1;
  if (!(signed_conversion ? append_c_text(layout, format.c_str(), static_cast<long long>(stand_in))
                          : append_c_text(layout, format.c_str(), static_cast<unsigned long long>(stand_in))))
    return 0;
  if (size != 0) layout.replace(layout.find('1'), 1, digits);
  if (sign_apart) layout.insert(layout.find_first_not_of(' '), "-");
  out += layout;
  return 1;
}

// Whether the %n target of the directive holds count.
bool stored(Piece &piece, size_t count) {
  return pass_count_target(piece.length, piece.value.counts, [count](auto *target) {
    return *target == static_cast<std::remove_pointer_t<decltype(target)>>(count);
  });
}

bool too_wide(const Piece &piece) {
  return (piece.width.kind == Amount::SPELLED && piece.width.spelled > INT_MAX) ||
         (piece.precision.kind == Amount::SPELLED && piece.precision.spelled > INT_MAX) ||
         (piece.width.kind == Amount::STAR && piece.width.star == INT_MIN);
}

// Appends the text of a piece; 0 when the piece fails the call.  For a %n
// directive, sets count_before to the count of the characters before it.
int append_piece_text(std::string &out, Piece &piece, size_t &count_before) {
  if (too_wide(piece)) return 0;
  if (piece.kind == Piece::PERCENT) {
    out += '%';
  } else if (piece.kind != Piece::DIRECTIVE) {
    out += piece.text;
  } else if (piece.conversion == 'n') {
    count_before = out.size();
  } else if (is_limb_length(piece.length)) {
    return append_limb_integer_text(out, piece);
  } else {
    return pass_arguments(piece,
                          [&](auto... arguments) { return append_c_text(out, piece.text.c_str(), arguments...); });
  }
  return 1;
}

// ---- The calls ----

// A call's format and its pieces in the format's order; sentinel stands
// for the "%d" piece.
struct Call {
  std::vector<Piece *> pieces;
  Piece *directive;  // the one that takes arguments, or null
  int sentinel;
  std::string format;
};

int library_text(Call &call, char *buffer, size_t size) {
  const char *format = call.format.c_str();
  if (call.directive == nullptr) return __zorv_snprintf(buffer, size, format, call.sentinel);
  return pass_arguments(*call.directive, [&](auto... arguments) {
    return __zorv_snprintf(buffer, size, format, arguments..., call.sentinel);
  });
}

void check_call(Call &call, FuzzInput &in) {
  if (call.directive != nullptr) take_value(*call.directive, in);
  call.sentinel = take_object<int32_t>(in);
  Piece sentinel{Piece::LITERAL, std::to_string(call.sentinel), "", {}, {}, "", 0, {}};
  std::string expected;
  size_t count_before = 0;
  bool fails = false;
  for (Piece *piece : call.pieces) {
    fails = fails || append_piece_text(expected, piece == nullptr ? sentinel : *piece, count_before) == 0;
    call.format += piece == nullptr ? "%d" : piece->text;
  }
  const size_t small_size = take_unsigned(in, 2) % (expected.size() + 2);

  std::vector<char> buffer(expected.size() + 1);
  const int length = library_text(call, buffer.data(), buffer.size());
  if (fails) {
    if (length != -1) report(call.format, "a call that must fail returned a length");
    return;
  }
  if (length != static_cast<int>(expected.size()) ||
      std::memcmp(buffer.data(), expected.data(), expected.size()) != 0 || buffer.back() != '\0') {
    std::fprintf(stderr, "expected %zu characters: ", expected.size());
    print_quoted(stderr, expected);
    std::fprintf(stderr, "\nreturned %d, wrote: ", length);
    print_quoted(stderr, std::string_view(buffer.data(), buffer.size()));
    std::fputc('\n', stderr);
    report(call.format, "the output is not the expected text");
  }
  const bool counts = call.directive != nullptr && call.directive->conversion == 'n';
  if (counts && !stored(*call.directive, count_before)) report(call.format, "%n stored a wrong count");

  // Again into a buffer of exactly small_size bytes (none for 0).
  std::vector<char> small(small_size);
  if (counts) call.directive->value.counts = {};
  if (library_text(call, small_size == 0 ? nullptr : small.data(), small_size) != length)
    report(call.format, "a small buffer changed the length returned");
  if (small_size > 0 && (std::memcmp(small.data(), expected.data(), small_size - 1) != 0 || small.back() != '\0'))
    report(call.format, "a small buffer does not hold the first characters and a null");
  if (counts && !stored(*call.directive, count_before))
    report(call.format, "%n stored a wrong count into a small buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in{data, size};
  std::string_view sketch = take_text(in);
  sketch = sketch.substr(0, MAX_SKETCH);
  std::vector<Piece> pieces = read_sketch(sketch);

  // Calls of at most one directive with arguments each.  The sentinel's
  // "%d" comes last, before an unfinished directive at the end.
  std::vector<Call> calls(1);
  for (Piece &piece : pieces) {
    if (piece.kind == Piece::DIRECTIVE) {
      if (calls.back().directive != nullptr) calls.emplace_back();
      calls.back().directive = &piece;
    }
    if (piece.kind == Piece::UNFINISHED) calls.back().pieces.push_back(nullptr);
    calls.back().pieces.push_back(&piece);
  }
  for (Call &call : calls) {
    if (std::find(call.pieces.begin(), call.pieces.end(), nullptr) == call.pieces.end()) call.pieces.push_back(nullptr);
    check_call(call, in);
  }
  return 0;
}
