// Integer objects: life cycle, access, and conversion from text and from
// words.
#include <bit>
#include <cstdarg>
#include <cstring>

#include "internal.h"

using zorv::abs_size;

namespace zorv {

mp_ptr mpz_grow(mpz_ptr z, mp_size_t n) {
  if (n > z->alloc) mpz_realloc(z, n);
  return z->d;
}

}  // namespace zorv

namespace {

// Value of a digit character in base, or -1.  Up to base 36 letters of either
// case are 10 to 35; above it upper case letters are 10 to 35 and lower case
// letters 36 to 61.
int digit_value(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'A' && c <= 'Z')
    value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'z')
    value = c - 'a' + (base <= 36 ? 10 : 36);
  return value < base ? value : -1;
}

// Takes a base prefix off text for base 0: "0x" or "0X" hexadecimal, "0b" or
// "0B" binary, a leading 0 octal (the 0 stays, as a digit), else decimal.
int base_from_prefix(const char **text) {
  const char *p = *text;
  if (p[0] != '0') return 10;
  if (p[1] == 'x' || p[1] == 'X') {
    *text = p + 2;
    return 16;
  }
  if (p[1] == 'b' || p[1] == 'B') {
    *text = p + 2;
    return 2;
  }
  return 8;
}

// Digits of base that fit in one limb, and base to that power.
struct LimbChunk {
  int digits;
  mp_limb_t power;
};
constexpr LimbChunk limb_chunk(int base) {
  LimbChunk chunk = {0, 1};
  while (chunk.power <= zorv::LIMB_MAX / static_cast<mp_limb_t>(base)) {
    chunk.power *= static_cast<mp_limb_t>(base);
    chunk.digits++;
  }
  return chunk;
}

// Sets z from count valid digits of base (the caller has checked them):
// chunks of digits that fit in a limb, each folded in with r = r·power + chunk.
void set_from_digits(mpz_ptr z, const char *digits, size_t count, int base) {
  const uint64_t bits_per_digit = std::bit_width(static_cast<unsigned>(base - 1));
  const mp_ptr rp = zorv::mpz_grow(z, static_cast<mp_size_t>((count * bits_per_digit) / ZORV_LIMB_BITS + 1));
  const LimbChunk full = limb_chunk(base);
  mp_size_t size = 0;
  size_t first = count % full.digits == 0 ? full.digits : count % full.digits;
  for (size_t at = 0; at < count; at += first, first = full.digits) {
    mp_limb_t chunk = 0, power = 1;
    for (size_t i = at; i < at + first; i++) {
      chunk = chunk * base + digit_value(digits[i], base);
      power *= base;
    }
    mp_limb_t carry = zorv::mul_1(rp, rp, size, power);
    carry += zorv::add_1(rp, rp, size, chunk);
    if (carry != 0) rp[size++] = carry;
  }
  z->size = size;
}

}  // namespace

void zorv::mpz_init(mpz_ptr z) {
  z->alloc = 0;
  z->size = 0;
  z->d = nullptr;
}

void zorv::mpz_clear(mpz_ptr z) {
  if (z->alloc != 0) free_limbs(z->d, z->alloc);
  mpz_init(z);
}

void *zorv::mpz_realloc(mpz_ptr z, mp_size_t n) {
  if (n < 1) n = 1;
  const size_t bytes = static_cast<size_t>(n) * ZORV_LIMB_BYTES;
  if (z->alloc == 0)
    z->d = static_cast<mp_ptr>(__zorv_allocate_func(bytes));
  else
    z->d = static_cast<mp_ptr>(__zorv_reallocate_func(z->d, static_cast<size_t>(z->alloc) * ZORV_LIMB_BYTES, bytes));
  z->alloc = n;
  if (abs_size(z->size) > n) z->size = 0;
  return z->d;
}

void zorv::mpz_set_ui(mpz_ptr z, uint32_t value) {
  if (value == 0) {
    z->size = 0;
    return;
  }
  mpz_grow(z, 1)[0] = value;
  z->size = 1;
}

int zorv::mpz_set_str(mpz_ptr z, const char *text, int base) {
  z->size = 0;
  const bool negative = *text == '-';
  if (negative) text++;
  if (base == 0) base = base_from_prefix(&text);
  if (base < 2 || base > 62) return -1;
  const size_t count = std::strlen(text);
  if (count == 0) return -1;
  for (size_t i = 0; i < count; i++) {
    if (digit_value(text[i], base) < 0) return -1;
  }
  set_from_digits(z, text, count, base);
  if (negative) z->size = -z->size;
  return 0;
}

extern "C" {

void __zorvz_inits(mpz_ptr z, ...) {
  va_list ap;
  va_start(ap, z);
  for (; z != nullptr; z = va_arg(ap, mpz_ptr)) zorv::mpz_init(z);
  va_end(ap);
}

void __zorvz_clears(mpz_ptr z, ...) {
  va_list ap;
  va_start(ap, z);
  for (; z != nullptr; z = va_arg(ap, mpz_ptr)) zorv::mpz_clear(z);
  va_end(ap);
}

void __zorvz_neg(mpz_ptr rop, mpz_srcptr op) {
  if (rop != op) {
    const mp_size_t n = abs_size(op->size);
    zorv::copyi(zorv::mpz_grow(rop, n), op->d, n);
  }
  rop->size = -op->size;
}

uint32_t __zorvz_get_ui(mpz_srcptr z) { return z->size == 0 ? 0 : static_cast<uint32_t>(z->d[0]); }

mp_limb_t __zorvz_getlimbn(mpz_srcptr z, mp_size_t n) { return n >= 0 && n < abs_size(z->size) ? z->d[n] : 0; }

size_t __zorvz_size(mpz_srcptr z) { return static_cast<size_t>(abs_size(z->size)); }

mp_srcptr __zorvz_limbs_read(mpz_srcptr z) { return z->d; }

int __zorvz_init_set_str(mpz_ptr z, const char *text, int base) {
  zorv::mpz_init(z);
  return zorv::mpz_set_str(z, text, base);
}

// count words of size bytes, of which the top nails bits are ignored; order 1
// puts the most significant word first, -1 the least; endian 1 stores each
// word's most significant byte first, -1 its least, 0 the machine's order.
void __zorvz_import(mpz_ptr z, size_t count, int order, size_t size, int endian, size_t nails, const void *data) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  const uint64_t word_bits = 8 * size - nails;
  const uint64_t total_bits = count * word_bits;
  if (endian == 0) endian = std::endian::native == std::endian::little ? -1 : 1;
  const mp_ptr rp = zorv::mpz_grow(z, zorv::limbs_for_bits(total_bits));
  zorv::u128 acc = 0;
  uint32_t acc_bits = 0;
  mp_size_t filled = 0;
  for (size_t w = 0; w < count; w++) {
    const unsigned char *word = bytes + (order == 1 ? count - 1 - w : w) * size;
    uint64_t left = word_bits;
    for (size_t j = 0; j < size && left > 0; j++) {
      const unsigned byte = word[endian == 1 ? size - 1 - j : j];
      const uint32_t take = left < 8 ? static_cast<uint32_t>(left) : 8;
      acc |= static_cast<zorv::u128>(byte & ((1u << take) - 1)) << acc_bits;
      acc_bits += take;
      left -= take;
      if (acc_bits >= ZORV_LIMB_BITS) {
        rp[filled++] = static_cast<mp_limb_t>(acc);
        acc >>= ZORV_LIMB_BITS;
        acc_bits -= ZORV_LIMB_BITS;
      }
    }
  }
  if (acc_bits > 0) rp[filled++] = static_cast<mp_limb_t>(acc);
  z->size = zorv::normalized_size(rp, filled);
}

}  // extern "C"

ZORV_EXPORT(__zorvz_init, mpz_init);
ZORV_EXPORT(__zorvz_clear, mpz_clear);
ZORV_EXPORT(__zorvz_realloc, mpz_realloc);
ZORV_EXPORT(__zorvz_set_ui, mpz_set_ui);
ZORV_EXPORT(__zorvz_set_str, mpz_set_str);
