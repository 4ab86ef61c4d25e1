// Helpers shared by the library's sources; nothing here is exported.
#ifndef ZORV_INTERNAL_H
#define ZORV_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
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

// The library's own names of its exported routines.  Each routine that the
// library calls itself, or that the table of paths (paths.h) names, is
// defined under an internal name, zorv::<name>, whose symbol is zorv_<name>;
// the exported name is a second symbol for the same code (ZORV_EXPORT).  The
// library calls its routines through the internal names alone, which are
// hidden: a program or a preloaded library that defines an exported name, or
// a test build of the library that replaces one, changes what the callers of
// that name get and nothing else, and no call within the library goes
// through the dynamic linker.  (The exported variables are another matter:
// a program may hold its own copy of one, which the library must then use,
// so the library reads them through their exported names.)
#define ZORV_INTERNAL(name) __asm__("zorv_" #name)

// Defines the exported routine declared in zorv.h as a second symbol of
// zorv::name, which must have its type.
#define ZORV_EXPORT(exported, name)                                                                          \
  static_assert(std::is_same_v<decltype(exported), decltype(zorv::name)>, #exported " is not zorv::" #name); \
  extern "C" decltype(exported) exported __attribute__((alias("zorv_" #name)))

namespace zorv {

// Limb vectors (add.cpp, mul.cpp, addaddmul.cpp, shift.cpp, div.cpp,
// toom.cpp), as zorv.h states them.  Those with more than one implementation
// choose one from the table of paths.
mp_limb_t add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) ZORV_INTERNAL(add_n);
mp_limb_t sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) ZORV_INTERNAL(sub_n);
mp_limb_t add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) ZORV_INTERNAL(add_1);
mp_limb_t sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) ZORV_INTERNAL(sub_1);
int cmp(mp_srcptr x, mp_srcptr y, mp_size_t n) ZORV_INTERNAL(cmp);
int zero_p(mp_srcptr p, mp_size_t n) ZORV_INTERNAL(zero_p);
void copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n) ZORV_INTERNAL(copyi);
mp_limb_t mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) ZORV_INTERNAL(mul_1);
mp_limb_t addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) ZORV_INTERNAL(addmul_1);
mp_limb_t addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v)
    ZORV_INTERNAL(addaddmul_1msb0);
mp_limb_t lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) ZORV_INTERNAL(lshift);
mp_limb_t rshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) ZORV_INTERNAL(rshift);
mp_limb_t mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d) ZORV_INTERNAL(mod_1);
void sbpi1_bdiv_q(mp_ptr qp, mp_ptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn, mp_limb_t dinv)
    ZORV_INTERNAL(sbpi1_bdiv_q);
void toom22_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch)
    ZORV_INTERNAL(toom22_mul);
void toom33_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch)
    ZORV_INTERNAL(toom33_mul);
void toom44_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch)
    ZORV_INTERNAL(toom44_mul);
void toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch)
    ZORV_INTERNAL(toom6h_mul);

// Integers and floats (mpz.cpp, float.cpp).
void mpz_init(mpz_ptr z) ZORV_INTERNAL(mpz_init);
void mpz_clear(mpz_ptr z) ZORV_INTERNAL(mpz_clear);
void *mpz_realloc(mpz_ptr z, mp_size_t n) ZORV_INTERNAL(mpz_realloc);
void mpz_set_ui(mpz_ptr z, uint32_t value) ZORV_INTERNAL(mpz_set_ui);
int mpz_set_str(mpz_ptr z, const char *text, int base) ZORV_INTERNAL(mpz_set_str);
void mpf_init2(mpf_ptr f, mp_bitcnt_t prec) ZORV_INTERNAL(mpf_init2);

// Random states (random_mt.cpp, random_lc.cpp).
void randinit_default(zorv_randstate_ptr state) ZORV_INTERNAL(randinit_default);
void randinit_mt_noseed(zorv_randstate_ptr state) ZORV_INTERNAL(randinit_mt_noseed);
void randinit_lc_2exp(zorv_randstate_ptr state, mpz_srcptr a, uint32_t c, mp_bitcnt_t m)
    ZORV_INTERNAL(randinit_lc_2exp);

// Formatted output (printf.cpp).
int vfprintf(FILE *stream, const char *format, va_list args) ZORV_INTERNAL(vfprintf);
int vsnprintf(char *buffer, size_t size, const char *format, va_list args) ZORV_INTERNAL(vsnprintf);

// Memory and assertions (memory.cpp).
void *default_allocate(size_t size) ZORV_INTERNAL(default_allocate);
void *default_reallocate(void *ptr, size_t old_size, size_t new_size) ZORV_INTERNAL(default_reallocate);
void default_free(void *ptr, size_t size) ZORV_INTERNAL(default_free);
[[noreturn]] void assert_fail(const char *file, int32_t line, const char *text) ZORV_INTERNAL(assert_fail);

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
#define ZORV_ASSERT(expr) ((expr) ? (void)0 : zorv::assert_fail(__FILE__, __LINE__, #expr))

}  // namespace zorv

#endif
