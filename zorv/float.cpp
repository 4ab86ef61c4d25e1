// Floating-point objects: life cycle, access and conversion from text.
//
// A value is kept exactly as mant·2^exp with an odd (or zero) mantissa of at
// most prec bits.  Conversion from text computes the exact value as a
// fraction num/den of integers, num the digits times a power of the base and
// den a power of the base, and takes its quotient to prec + 1 bits by binary
// long division; nothing is rounded but the final truncation.
#include <algorithm>
#include <bit>
#include <cstring>

#include "internal.h"

using zorv::abs_size;

namespace {

void set_zero(mpf_ptr f) {
  f->mant.size = 0;
  f->exp = 0;
}

bool is_exponent_marker(char c, int base) { return c == '@' || (base <= 10 && (c == 'e' || c == 'E')); }

bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The parts of a number's text.  The mantissa's characters are only located
// here; __zorvz_set_str checks that they are digits of the base.
struct FloatText {
  bool negative;
  const char *int_digits;
  size_t int_count;
  const char *frac_digits;
  size_t frac_count;
  int64_t exponent;
};

// A run of mantissa characters: letters and digits up to an exponent marker.
size_t mantissa_run(const char *p, int base) {
  size_t count = 0;
  while (is_alnum(p[count]) && !is_exponent_marker(p[count], base)) count++;
  return count;
}

bool parse_float_text(const char *p, int base, FloatText *out) {
  out->negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  out->int_digits = p;
  out->int_count = mantissa_run(p, base);
  p += out->int_count;
  out->frac_digits = p;
  out->frac_count = 0;
  if (*p == '.') {
    out->frac_digits = ++p;
    out->frac_count = mantissa_run(p, base);
    p += out->frac_count;
  }
  if (out->int_count + out->frac_count == 0) return false;
  out->exponent = 0;
  if (is_exponent_marker(*p, base)) {
    p++;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (*p < '0' || *p > '9') return false;
    // Saturates far beyond any power that is accepted.
    constexpr int64_t SATURATED = int64_t{1} << 40;
    for (; *p >= '0' && *p <= '9'; p++) out->exponent = std::min(out->exponent * 10 + (*p - '0'), SATURATED);
    if (negative) out->exponent = -out->exponent;
  }
  return *p == '\0';
}

// Reads the digits before and after the point as one integer, through a
// zero-terminated copy in memory from the installed functions.
int set_digits(mpz_ptr z, const FloatText &text, int base) {
  const size_t count = text.int_count + text.frac_count;
  char *digits = static_cast<char *>(__zorv_allocate_func(count + 1));
  std::memcpy(digits, text.int_digits, text.int_count);
  std::memcpy(digits + text.int_count, text.frac_digits, text.frac_count);
  digits[count] = '\0';
  const int status = zorv::mpz_set_str(z, digits, base);
  __zorv_free_func(digits, count + 1);
  return status;
}

// z = z·base^power for a nonzero z, by factors of base^k that fit a limb.
void multiply_by_power(mpz_ptr z, int base, int64_t power) {
  const uint32_t width = std::bit_width(static_cast<uint32_t>(base));  // base < 2^width
  const int64_t digits_per_limb = ZORV_LIMB_BITS / width;
  mp_size_t n = z->size;
  const mp_ptr rp = zorv::mpz_grow(z, n + static_cast<mp_size_t>(power * width / ZORV_LIMB_BITS) + 1);
  while (power > 0) {
    const int64_t k = std::min(power, digits_per_limb);
    mp_limb_t factor = 1;
    for (int64_t i = 0; i < k; i++) factor *= static_cast<mp_limb_t>(base);
    const mp_limb_t carry = zorv::mul_1(rp, rp, n, factor);
    if (carry != 0) rp[n++] = carry;
    power -= k;
  }
  z->size = n;
}

int64_t bit_length(mpz_srcptr z) {
  const mp_size_t n = abs_size(z->size);
  return int64_t{n - 1} * ZORV_LIMB_BITS + std::bit_width(z->d[n - 1]);
}

// {rp, rn} = {sp, sn}·2^shift, with rn >= sn + shift/64 + 1.
void shift_left(mp_ptr rp, mp_size_t rn, mp_srcptr sp, mp_size_t sn, int64_t shift) {
  const mp_size_t limbs = static_cast<mp_size_t>(shift / ZORV_LIMB_BITS);
  const uint32_t bits = shift % ZORV_LIMB_BITS;
  std::fill(rp, rp + rn, mp_limb_t{0});
  if (bits == 0)
    zorv::copyi(rp + limbs, sp, sn);
  else
    rp[limbs + sn] = zorv::lshift(rp + limbs, sp, sn, bits);
}

// {p, n} = {p, n} / 2^shift, for shift below 64·n.
void shift_right_in_place(mp_ptr p, mp_size_t n, int64_t shift) {
  const mp_size_t limbs = static_cast<mp_size_t>(shift / ZORV_LIMB_BITS);
  const uint32_t bits = shift % ZORV_LIMB_BITS;
  zorv::copyi(p, p + limbs, n - limbs);
  std::fill(p + n - limbs, p + n, mp_limb_t{0});
  if (bits != 0) zorv::rshift(p, p, n - limbs, bits);
}

// {qp, limbs_for_bits(qbits)} = floor(num·2^shift / den) for a quotient
// below 2^qbits, by restoring binary division: den·2^j is subtracted from
// the remainder for j = qbits - 1 down to 0 wherever it fits.
void divide(mp_ptr qp, uint64_t qbits, mpz_srcptr num, mpz_srcptr den, int64_t shift) {
  const mp_size_t num_n = abs_size(num->size), den_n = abs_size(den->size);
  const int64_t num_shift = std::max<int64_t>(shift, 0);
  const int64_t den_shift = std::max<int64_t>(-shift, 0) + static_cast<int64_t>(qbits) - 1;
  const mp_size_t n = std::max(num_n + static_cast<mp_size_t>(num_shift / ZORV_LIMB_BITS),
                               den_n + static_cast<mp_size_t>(den_shift / ZORV_LIMB_BITS)) +
                      1;
  mpz_t work;
  zorv::mpz_init(work);
  const mp_ptr rem = zorv::mpz_grow(work, 2 * n);
  const mp_ptr step = rem + n;
  shift_left(rem, n, num->d, num_n, num_shift);
  shift_left(step, n, den->d, den_n, den_shift);
  std::fill(qp, qp + zorv::limbs_for_bits(qbits), mp_limb_t{0});
  for (uint64_t j = qbits; j-- > 0;) {
    if (zorv::cmp(rem, step, n) >= 0) {
      zorv::sub_n(rem, rem, step, n);
      qp[j / ZORV_LIMB_BITS] |= mp_limb_t{1} << (j % ZORV_LIMB_BITS);
    }
    if (j > 0) zorv::rshift(step, step, n, 1);
  }
  zorv::mpz_clear(work);
}

// Sets f to num/den (both positive) truncated to f->prec significant bits,
// negated when negative is set.  False when the exponent does not fit.
bool set_quotient(mpf_ptr f, mpz_srcptr num, mpz_srcptr den, bool negative) {
  const uint32_t prec = f->prec;
  // num/den lies in (2^(d-1), 2^(d+1)) for d = len(num) - len(den), so with
  // this shift the quotient has prec or prec + 1 bits.
  int64_t shift = prec - (bit_length(num) - bit_length(den));
  const uint64_t qbits = uint64_t{prec} + 1;
  const mp_size_t qn = zorv::limbs_for_bits(qbits);
  const mp_ptr qp = zorv::mpz_grow(&f->mant, qn);
  divide(qp, qbits, num, den, shift);
  // Truncates a quotient of prec + 1 bits by one bit, then makes the
  // mantissa odd.
  if ((qp[prec / ZORV_LIMB_BITS] >> (prec % ZORV_LIMB_BITS)) & 1) {
    shift_right_in_place(qp, qn, 1);
    shift--;
  }
  int64_t zeros = 0;
  for (mp_size_t i = 0; qp[i] == 0; i++) zeros += ZORV_LIMB_BITS;
  zeros += std::countr_zero(qp[zeros / ZORV_LIMB_BITS]);
  if (zeros != 0) shift_right_in_place(qp, qn, zeros);
  const int64_t exp = zeros - shift;
  if (exp < INT32_MIN || exp > INT32_MAX) return false;
  const mp_size_t size = zorv::normalized_size(qp, qn);
  f->mant.size = negative ? -size : size;
  f->exp = static_cast<int32_t>(exp);
  return true;
}

// The conversion proper; f is left for the caller to clear on failure.
bool set_from_text(mpf_ptr f, const char *text, int base) {
  FloatText parts;
  if (!parse_float_text(text, base, &parts)) return false;
  mpz_t num, den;
  zorv::mpz_init(num);
  zorv::mpz_init(den);
  // The value is digits·base^power.  The power is checked first, so that a
  // zero mantissa does not let an unbounded power through.
  const int64_t frac_count = static_cast<int64_t>(std::min<size_t>(parts.frac_count, size_t{1} << 40));
  const int64_t power = parts.exponent - frac_count;
  bool ok = power >= -ZORV_MPF_MAX_POWER && power <= ZORV_MPF_MAX_POWER && set_digits(num, parts, base) == 0;
  if (ok && num->size == 0) {
    set_zero(f);
  } else if (ok) {
    zorv::mpz_set_ui(den, 1);
    multiply_by_power(power >= 0 ? num : den, base, power >= 0 ? power : -power);
    ok = set_quotient(f, num, den, parts.negative);
  }
  zorv::mpz_clear(num);
  zorv::mpz_clear(den);
  return ok;
}

}  // namespace

void zorv::mpf_init2(mpf_ptr f, mp_bitcnt_t prec) {
  f->prec = prec == 0 ? 1 : prec;
  f->exp = 0;
  mpz_init(&f->mant);
}

ZORV_EXPORT(__zorvf_init2, mpf_init2);

extern "C" {

void __zorvf_init(mpf_ptr f) { zorv::mpf_init2(f, ZORV_MPF_DEFAULT_PREC); }

void __zorvf_clear(mpf_ptr f) { zorv::mpz_clear(&f->mant); }

mp_bitcnt_t __zorvf_get_prec(mpf_srcptr f) { return f->prec; }

mp_exp_t __zorvf_get_mantissa_exp(mpz_ptr m, mpf_srcptr f) {
  const mp_size_t n = abs_size(f->mant.size);
  zorv::copyi(zorv::mpz_grow(m, n), f->mant.d, n);
  m->size = f->mant.size;
  return f->exp;
}

int __zorvf_set_str(mpf_ptr f, const char *text, int base) {
  if (base == 0) base = 10;
  if (base < 2 || base > 62 || !set_from_text(f, text, base)) {
    set_zero(f);
    return -1;
  }
  return 0;
}

}  // extern "C"
