// Radix conversion by repeated division by the base, one digit per
// division, and the two radix constants derived from first principles.
#include <cstdlib>
#include <iterator>

#include "refmpn/refmpn.h"

int32_t refmpn_chars_per_limb(int32_t base) {
  REFMPN_ASSERT(base >= 2, "base >= 2");
  // Powers of the base as two-limb numbers against the limit B = {0, 1}; a
  // power equal to B still counts.
  const mp_limb_t limit[2] = {0, 1};
  mp_limb_t power[2] = {1, 0};
  int32_t chars = 0;
  while (refmpn_mul_1(power, power, 2, static_cast<mp_limb_t>(base)) == 0 && refmpn_cmp(power, limit, 2) <= 0) chars++;
  return chars;
}

mp_limb_t refmpn_big_base(int32_t base) {
  const int32_t chars = refmpn_chars_per_limb(base);
  REFMPN_ASSERT(base >= 2, "base >= 2");
  mp_limb_t power = 1;
  for (int32_t i = 0; i < chars; i++) power *= static_cast<mp_limb_t>(base);
  return power;
}

namespace {

// An upper bound of the number of base digits of {src, size}, from the
// library's radix table: for t significant bits, ceil(t / bits_per_digit) for
// a power-of-two base, else floor((logb2 + 1)·t / B) + 1.
uint64_t digits_estimate(mp_srcptr src, mp_size_t size, int32_t base) {
  REFMPN_ASSERT(size >= 0, "(size) >= 0");
  REFMPN_ASSERT(base >= 2, "(base) >= 2");
  REFMPN_ASSERT(static_cast<size_t>(base) < std::size(__zorvn_bases),
                "(base) < (sizeof (__zorvn_bases) / sizeof ((__zorvn_bases)[0]))");
  if (size == 0) return 1;
  REFMPN_ASSERT(src[size - 1] != 0, "((src)[(size)-1]) != 0");
  const uint64_t bits = uint64_t{ZORV_LIMB_BITS} * static_cast<uint64_t>(size) -
                        static_cast<uint64_t>(refmpn_count_leading_zeros(src[size - 1]));
  const zorv_bases_entry &entry = __zorvn_bases[base];
  if ((base & (base - 1)) == 0) {
    const auto bits_per_digit = static_cast<int32_t>(entry.bits_per_digit);
    return (bits + static_cast<uint64_t>(bits_per_digit) - 1) / static_cast<uint64_t>(bits_per_digit);
  }
  mp_limb_t low;
  return refmpn_umul_ppmm(&low, entry.logb2 + 1, bits) + 1;
}

}  // namespace

uint64_t refmpn_get_str(unsigned char *dst, int32_t base, mp_ptr src, mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  REFMPN_ASSERT(base >= 2, "base >= 2");
  REFMPN_ASSERT(static_cast<size_t>(base) < std::size(__zorvn_bases),
                "base < (sizeof (__zorvn_bases) / sizeof ((__zorvn_bases)[0]))");
  REFMPN_ASSERT(size == 0 || src[size - 1] != 0, "size == 0 || src[size-1] != 0");
  uint64_t dsize = digits_estimate(src, size, base);
  REFMPN_ASSERT(dsize >= 1, "dsize >= 1");
  REFMPN_ASSERT(!byte_overlap_p(dst, static_cast<mp_size_t>(dsize), src, size * ZORV_LIMB_BYTES),
                "! byte_overlap_p (dst, (mp_size_t) dsize, src, size * 8)");
  if (size == 0) {
    dst[0] = 0;
    return 1;
  }

  // A power-of-two base divides a private copy; any other base the caller's
  // vector.
  const bool power_of_two = (base & (base - 1)) == 0;
  if (power_of_two) src = refmpn_memdup_limbs(src, size);
  // Digits are stored from the end of the estimated area downward, least
  // significant first.  A divisor of at most 256 empties at most the top limb.
  unsigned char *d = dst + dsize;
  do {
    d--;
    REFMPN_ASSERT(d >= dst, "d >= dst");
    *d = static_cast<unsigned char>(refmpn_divrem_1(src, 0, src, size, static_cast<mp_limb_t>(base)));
    if (src[size - 1] == 0) size--;
  } while (size != 0);

  // The estimate may exceed the true count: move the digits down to dst.
  if (d > dst) {
    dsize -= static_cast<uint64_t>(d - dst);
    for (uint64_t i = 0; i < dsize; i++) dst[i] = d[i];
  }
  if (power_of_two) std::free(src);
  return dsize;
}
