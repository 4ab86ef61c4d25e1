// Helpers shared by the library's sources; nothing here is exported.
#ifndef ZORV_INTERNAL_H
#define ZORV_INTERNAL_H

#include <cstddef>
#include <cstdint>
#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include "zorv.h"

// The fast paths: x86-64 inline assembly in GNU syntax, which GCC and Clang
// take alike on Linux and with MinGW.  ZORV_NO_ASM leaves every routine on
// its portable C++.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZORV_NO_ASM)
#define ZORV_X86_ASM 1
#endif

namespace zorv {

// What the processor offers the fast paths, asked of cpuid (and, for the
// vector registers, of the operating system through xgetbv).  All false
// without ZORV_X86_ASM.
struct CpuFeatures {
  bool bmi2_adx;  // mulx, shlx/shrx, adcx/adox
  bool avx2;      // 256-bit integer vectors that the system saves
};

// The features of this processor, found on the first call.  Each routine
// keeps the answer in a constant of its own when the library loads, so that
// a call costs one test.
const CpuFeatures &cpu_features();

using u128 = unsigned __int128;

static_assert(sizeof(mp_limb_t) * 8 == ZORV_LIMB_BITS);
constexpr mp_limb_t LIMB_MAX = ~mp_limb_t{0};

// Number of limbs that hold bits bits.
constexpr mp_size_t limbs_for_bits(uint64_t bits) {
  return static_cast<mp_size_t>((bits + ZORV_LIMB_BITS - 1) / ZORV_LIMB_BITS);
}

// Size of {p, n} without its high zero limbs.
inline mp_size_t normalized_size(mp_srcptr p, mp_size_t n) {
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

inline mp_size_t abs_size(int32_t size) { return size < 0 ? -size : size; }

// One limb of an addition or subtraction with carry: r = a + b + c or
// r = a - b - c, returning the carry or borrow out.  On x86-64 the
// intrinsics keep the carry in the flags across an unrolled loop.
#if defined(__x86_64__) || defined(_M_X64)
inline unsigned char add_carry(unsigned char c, mp_limb_t a, mp_limb_t b, mp_limb_t *r) {
  unsigned long long out;
  c = _addcarry_u64(c, a, b, &out);
  *r = out;
  return c;
}
inline unsigned char sub_borrow(unsigned char c, mp_limb_t a, mp_limb_t b, mp_limb_t *r) {
  unsigned long long out;
  c = _subborrow_u64(c, a, b, &out);
  *r = out;
  return c;
}
#else
inline unsigned char add_carry(unsigned char c, mp_limb_t a, mp_limb_t b, mp_limb_t *r) {
  const mp_limb_t sum = a + b, out = sum + c;
  *r = out;
  return (sum < a) | (out < sum);
}
inline unsigned char sub_borrow(unsigned char c, mp_limb_t a, mp_limb_t b, mp_limb_t *r) {
  const mp_limb_t diff = a - b;
  *r = diff - c;
  return (a < b) | (diff < c);
}
#endif

// Limb inverse of a normalised d (bit 63 set): floor((B² - 1) / d) - B,
// which equals floor(((B - 1 - d)·B + B - 1) / d) and so fits in one limb.
constexpr mp_limb_t invert_limb(mp_limb_t d) {
  const u128 numerator = (static_cast<u128>(~d) << ZORV_LIMB_BITS) | LIMB_MAX;
  return static_cast<mp_limb_t>(numerator / d);
}

struct LimbDivision {
  mp_limb_t quotient;
  mp_limb_t remainder;
};

// (high·B + low) / d for a normalised d with inverse dinv and high < d: the
// quotient is estimated from the inverse and corrected at most twice.  A
// caller that wants only the remainder lets the compiler drop the quotient.
constexpr LimbDivision div_2by1(mp_limb_t high, mp_limb_t low, mp_limb_t d, mp_limb_t dinv) {
  const u128 estimate = static_cast<u128>(high) * dinv + ((static_cast<u128>(high + 1) << ZORV_LIMB_BITS) | low);
  mp_limb_t quotient = static_cast<mp_limb_t>(estimate >> ZORV_LIMB_BITS);
  mp_limb_t remainder = low - quotient * d;
  if (remainder > static_cast<mp_limb_t>(estimate)) {
    quotient--;
    remainder += d;
  }
  if (remainder >= d) {
    quotient++;
    remainder -= d;
  }
  return {quotient, remainder};
}

// {rp, n} = {ap, n} ± {bp, n}, returning the carry or borrow; rp may equal
// either source.  The exported __zorvn_add_n and __zorvn_sub_n are these.
mp_limb_t add_n(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
mp_limb_t sub_n(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);

// {rp, n} -= {ap, n}·v; returns the limb that the subtraction borrows from
// above rp[n - 1].
mp_limb_t submul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v);

// {rp, 2n} = {ap, n}·{bp, n} for n >= 1, the schoolbook product on which
// every product ends (zorv/basecase.cpp); rp apart from ap and bp.
void mul_basecase(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);

// Makes room for n limbs in z, keeping its value; returns the limbs.
mp_ptr mpz_grow(mpz_ptr z, mp_size_t n);

// The library's one answer to exhausted memory, whether from the installed
// functions' defaults or from its own scratch: a report of the size that was
// asked for on stderr, then abort.
[[noreturn]] void out_of_memory(size_t size);

// size bytes of scratch from the standard heap, which an allocation tracker
// in the installed functions does not see; never null.
void *heap_allocate(size_t size);

// Library allocation through the installed memory functions.
inline mp_ptr allocate_limbs(mp_size_t n) {
  return static_cast<mp_ptr>(__zorv_allocate_func(static_cast<size_t>(n) * ZORV_LIMB_BYTES));
}
inline void free_limbs(mp_ptr p, mp_size_t n) { __zorv_free_func(p, static_cast<size_t>(n) * ZORV_LIMB_BYTES); }

// Reports a broken internal invariant through the assertion routine.
#define ZORV_ASSERT(expr) ((expr) ? (void)0 : __zorv_assert_fail(__FILE__, __LINE__, #expr))

}  // namespace zorv

#endif
