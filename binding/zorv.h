/* zorv.h: the C interface of libzorv, a multi-precision arithmetic library.

   Integer widths are fixed so that the library behaves and prints alike on
   every platform it is built for: a limb is 64 bits, a limb count is a signed
   32-bit number, and every bit count or "unsigned long" argument is an
   unsigned 32-bit number. */
#ifndef ZORV_H
#define ZORV_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* Marks the library's interface.  The library's build lists these names to
   its linker as the whole of what it exports, so on Windows the build itself
   marks nothing: dllexport would export any routine it reached, under
   whatever name the build gives it. */
#if defined(_WIN32)
#if defined(ZORV_BUILDING)
#define ZORV_API
#else
#define ZORV_API __declspec(dllimport)
#endif
#else
#define ZORV_API __attribute__((visibility("default")))
#endif

/* Marks a routine that does not return.  It comes first in a declaration,
   where C++ attributes, C11's _Noreturn and GNU attributes may all stand. */
#if defined(__cplusplus)
#define ZORV_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZORV_NORETURN _Noreturn
#elif defined(__GNUC__)
#define ZORV_NORETURN __attribute__((noreturn))
#else
#define ZORV_NORETURN
#endif

#if defined(__cplusplus)
extern "C" {
#endif

#define ZORV_VERSION_MAJOR 10
#define ZORV_VERSION_MINOR 0
#define ZORV_VERSION_PATCHLEVEL 0

/* Limbs, counts and vectors.  {p, n} is the number p[0] + p[1]·B + ... with
   B = 2^64; all 64 bits of a limb are numeric. */
typedef uint64_t mp_limb_t;
typedef int32_t mp_size_t;
typedef uint32_t mp_bitcnt_t;
typedef int32_t mp_exp_t;
typedef mp_limb_t *mp_ptr;
typedef const mp_limb_t *mp_srcptr;

#define ZORV_LIMB_BITS 64
#define ZORV_LIMB_BYTES 8

/* Integer object.  |size| limbs of d are in use, the sign of size is the sign
   of the number, and alloc limbs are allocated (0 with d null until the first
   store). */
typedef struct {
  int32_t alloc;
  int32_t size;
  mp_limb_t *d;
} zorv_mpz_struct;
typedef zorv_mpz_struct mpz_t[1];
typedef zorv_mpz_struct *mpz_ptr;
typedef const zorv_mpz_struct *mpz_srcptr;

/* Random state.  The generator keeps its working state in the limb block of
   the seed object (alloc limbs at d); fns is the generator's function table. */
typedef struct zorv_randstate_struct zorv_randstate_struct;
typedef struct {
  void (*seed)(zorv_randstate_struct *state, mpz_srcptr seed);
  /* Fills ceil(bits / 64) limbs at rp with random bits; the limb holding the
     last bit is cleared above it. */
  void (*get)(zorv_randstate_struct *state, mp_ptr rp, mp_bitcnt_t bits);
  void (*clear)(zorv_randstate_struct *state);
} zorv_randfnptr_t;
struct zorv_randstate_struct {
  zorv_mpz_struct seed;
  uint64_t alg;
  const zorv_randfnptr_t *fns;
};
typedef zorv_randstate_struct zorv_randstate_t[1];
typedef zorv_randstate_struct *zorv_randstate_ptr;

/* Version text "MAJOR.MINOR.PATCHLEVEL" of the linked library. */
ZORV_API extern const char __zorv_version[];

/* Memory.  Every block that the library takes for an integer object or a
   random state comes from the installed functions and is resized and released
   with its exact current size; no request is ever for 0 bytes.  The default
   functions never return null: on exhaustion they report and abort. */
typedef void *(*zorv_allocate_fn)(size_t size);
typedef void *(*zorv_reallocate_fn)(void *ptr, size_t old_size, size_t new_size);
typedef void (*zorv_free_fn)(void *ptr, size_t size);

ZORV_API extern zorv_allocate_fn __zorv_allocate_func;
ZORV_API extern zorv_reallocate_fn __zorv_reallocate_func;
ZORV_API extern zorv_free_fn __zorv_free_func;

/* A null argument installs the matching default function. */
ZORV_API void __zorv_set_memory_functions(zorv_allocate_fn allocate, zorv_reallocate_fn reallocate,
                                          zorv_free_fn release);
ZORV_API void *__zorv_default_allocate(size_t size);
ZORV_API void *__zorv_default_reallocate(void *ptr, size_t old_size, size_t new_size);
ZORV_API void __zorv_default_free(void *ptr, size_t size);

/* Temporary memory: blocks chained to a marker that starts null and released
   all at once. */
typedef struct zorv_tmp_reentrant zorv_tmp_reentrant_t;
ZORV_API void *__zorv_tmp_reentrant_alloc(zorv_tmp_reentrant_t **markp, size_t size);
ZORV_API void __zorv_tmp_reentrant_free(zorv_tmp_reentrant_t *mark);

/* Writes "file:line: zorv assertion failed: text" and a newline to stderr,
   then aborts. */
ZORV_NORETURN ZORV_API void __zorv_assert_fail(const char *file, int32_t line, const char *text);

/* Limb vectors.  Each routine states its sizes and which overlaps of its
   destination with its sources it allows.  A destination "on" a source
   starts at the same limb; "below" or "above" it, it starts at a lower or a
   higher limb and shares limbs with it; "apart" from it, it shares none.
   Sources may overlap each other in any way.  Any overlap a routine does not
   name is not allowed, and the library does not detect it; preconditions
   marked "asserted" end the process through __zorv_assert_fail. */

/* {rp, n} = {s1, n} + {s2, n} (- {s2, n}); returns the carry (borrow), 0 or
   1.  n >= 1.  rp on s1, on s2, or apart. */
ZORV_API mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
ZORV_API mp_limb_t __zorvn_sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
/* {rp, n} = {s1, n} + s2 (- s2); returns the carry (borrow), 0 or 1.
   n >= 1.  rp on s1 or apart. */
ZORV_API mp_limb_t __zorvn_add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2);
ZORV_API mp_limb_t __zorvn_sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2);
/* Sign of {x, n} - {y, n}: negative, 0 or positive.  n >= 0 (0 for n = 0). */
ZORV_API int __zorvn_cmp(mp_srcptr x, mp_srcptr y, mp_size_t n);
/* Nonzero exactly when all n limbs are zero.  n >= 0 (nonzero for n = 0). */
ZORV_API int __zorvn_zero_p(mp_srcptr p, mp_size_t n);
/* {rp, n} = {sp, n}, copied upwards.  n >= 0.  rp on, below or apart from
   sp. */
ZORV_API void __zorvn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n);

/* Products by one limb.  {rp, n} = low n limbs of {ap, n}·u; returns the
   high limb.  n >= 1.  rp on, below or apart from ap. */
ZORV_API mp_limb_t __zorvn_mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u);
/* {rp, n} = low n limbs of {rp, n} + {bp, n}·v; returns the high limb.
   n >= 1.  rp on bp or apart. */
ZORV_API mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v);
/* {rp, n} = low n limbs of {ap, n}·u + {bp, n}·v; returns the high limb.
   n >= 1; u and v below 2^63 (asserted).  rp on ap, on bp, or apart. */
ZORV_API mp_limb_t __zorvn_addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u,
                                           mp_limb_t v);

/* Shifts by cnt bits.  lshift: {rp, n} = low n limbs of {sp, n}·2^cnt,
   returning the bits shifted out at the bottom of the limb; rp on, above or
   apart from sp.  rshift: {rp, n} = {sp, n} / 2^cnt, returning the bits
   shifted out at the top of the limb; rp on, below or apart from sp.
   n >= 1 and 1 <= cnt <= 63 (asserted). */
ZORV_API mp_limb_t __zorvn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);
ZORV_API mp_limb_t __zorvn_rshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);

/* Division. */
/* {ap, n} mod d.  n >= 0 (0 for n = 0) and d != 0 (asserted).  Writes
   nothing. */
ZORV_API mp_limb_t __zorvn_mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d);
/* {qp, nn} = {np, nn} / {dp, dn} modulo B^nn (2-adic quotient) for odd
   dp[0], where dinv = -1/dp[0] mod B (asserted); nn may be below, equal to
   or above dn.  nn >= 0 and dn >= 1 (asserted).  {np, nn} is overwritten.
   qp on np or apart; dp apart from qp and np. */
ZORV_API void __zorvn_sbpi1_bdiv_q(mp_ptr qp, mp_ptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn, mp_limb_t dinv);

/* Toom products: {pp, 2n} = {ap, n}·{bp, n} for an = bn = n >= 0
   (asserted), by one step of Karatsuba (toom22) or of a 3-, 4- or 6-way
   Toom-Cook splitting, the pieces multiplied by the method that suits their
   size; n up to (pieces - 1)^2 (1, 4, 9, 25) is too short to split that
   way and is multiplied by the method that suits it.  pp apart from ap and
   bp.  The scratch argument is not used: the working memory comes from the
   stack for short operands and from the standard heap otherwise. */
ZORV_API void __zorvn_toom22_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch);
ZORV_API void __zorvn_toom33_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch);
ZORV_API void __zorvn_toom44_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch);
ZORV_API void __zorvn_toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr scratch);

/* Paths.  Some limb routines have several implementations, each needing
   some processor features and taking some sizes; each call takes the first
   that the processor and the mask in the environment variable ZORV_CPU
   allow for its size.  ZORV_CPU, read once when the library loads, holds
   words separated by commas: "portable" turns every feature off, and
   "-x86_64", "-bmi2", "-adx", "-avx" or "-avx2" the one named; no word
   turns a feature on.  A word the library does not know is ignored, after
   one line "libzorv: ZORV_CPU: ignoring '<word>'" on stderr.

   The name of the implementation that a call of the routine __zorvn_<routine>
   takes with size n (the first size argument, n, nn or an), such as
   "mul_1_bmi2" or "mul_1_portable"; when last is not null, *last is the
   greatest size up to which calls take that same implementation.  Null for a
   routine without a table of paths or for n < 0.  The answer follows the
   features in force when it is asked. */
ZORV_API const char *__zorv_implementation(const char *routine, mp_size_t n, mp_size_t *last);
/* The processor features that the paths use, as the words of ZORV_CPU
   without their '-', separated by commas in the order above ("" for none):
   with in_force zero, those the library found on this processor (none in a
   build without assembly); otherwise those that the mask left on. */
ZORV_API const char *__zorv_cpu_features(int in_force);

/* Random limbs from the global random state; __zorvn_random2 makes long runs
   of ones and zeros.  A size of 0 writes nothing. */
ZORV_API void __zorvn_random(mp_ptr rp, mp_size_t n);
ZORV_API void __zorvn_random2(mp_ptr rp, mp_size_t n);

/* Read-only tables.  Entry b of __zorvn_bases describes base b (see
   zorv/tables.cpp); __zorv_binvert_limb_table[i] is 1/(2i + 1) mod 256. */
typedef struct {
  uint64_t chars_per_limb;
  uint64_t logb2;
  uint64_t log2b;
  uint64_t bits_per_digit;
  uint64_t big_base;
} zorv_bases_entry;
ZORV_API extern const zorv_bases_entry __zorvn_bases[257];
ZORV_API extern const unsigned char __zorv_binvert_limb_table[128];

/* Integer objects. */
ZORV_API void __zorvz_init(mpz_ptr z);
/* Initialise or clear every object of a list ended by a null pointer. */
ZORV_API void __zorvz_inits(mpz_ptr z, ...);
ZORV_API void __zorvz_clear(mpz_ptr z);
ZORV_API void __zorvz_clears(mpz_ptr z, ...);
/* Resizes the limb block to n limbs (at least 1); a value that no longer fits
   becomes 0.  Returns the new block. */
ZORV_API void *__zorvz_realloc(mpz_ptr z, mp_size_t n);
ZORV_API void __zorvz_set_ui(mpz_ptr z, uint32_t value);
ZORV_API void __zorvz_neg(mpz_ptr rop, mpz_srcptr op);
/* Low 32 bits of the absolute value. */
ZORV_API uint32_t __zorvz_get_ui(mpz_srcptr z);
/* Limb n of the absolute value, 0 beyond the limbs in use. */
ZORV_API mp_limb_t __zorvz_getlimbn(mpz_srcptr z, mp_size_t n);
/* Number of limbs in use. */
ZORV_API size_t __zorvz_size(mpz_srcptr z);
ZORV_API mp_srcptr __zorvz_limbs_read(mpz_srcptr z);
/* Text in base 2 to 62, or base 0 for a prefix ("0x", "0b", "0" or none),
   with an optional minus sign.  The digits are 0 to 9, then letters: up to
   base 36 a letter of either case is the digit 10 to 35 ("a" and "A" are
   10); from base 37 on, "A" to "Z" are 10 to 35 and "a" to "z" are 36 to 61.
   0 on success; -1 with z set to 0 otherwise. */
ZORV_API int __zorvz_set_str(mpz_ptr z, const char *text, int base);
ZORV_API int __zorvz_init_set_str(mpz_ptr z, const char *text, int base);
ZORV_API void __zorvz_import(mpz_ptr z, size_t count, int order, size_t size, int endian, size_t nails,
                             const void *data);
/* Uniform in 0 to 2^bits - 1. */
ZORV_API void __zorvz_urandomb(mpz_ptr z, zorv_randstate_ptr state, mp_bitcnt_t bits);
/* Exactly bits bits, the top one set, in long runs of ones and zeros. */
ZORV_API void __zorvz_rrandomb(mpz_ptr z, zorv_randstate_ptr state, mp_bitcnt_t bits);

/* Random states. */
ZORV_API extern zorv_randstate_t __zorv_rands;
ZORV_API extern unsigned char __zorv_rands_initialized;
ZORV_API void __zorv_randinit_default(zorv_randstate_ptr state);
ZORV_API void __zorv_randinit_mt(zorv_randstate_ptr state);
ZORV_API void __zorv_randinit_mt_noseed(zorv_randstate_ptr state);
/* Linear congruential generator X <- a·X + c mod 2^m, m >= 1, X starting at
   0; a and a seed are taken modulo 2^m (a negative one too).  Each step gives
   the top m - floor(m/2) bits of the new X; a draw of n bits takes as many
   steps as it needs, the first step's bits lowest, and drops the unused top
   bits of its last step. */
ZORV_API void __zorv_randinit_lc_2exp(zorv_randstate_ptr state, mpz_srcptr a, uint32_t c, mp_bitcnt_t m);
/* A linear congruential generator from the library's table that gives at
   least size bits per step (so m >= 2·size); nonzero on success, 0 when size
   is above 128, which leaves the state uninitialised. */
ZORV_API int __zorv_randinit_lc_2exp_size(zorv_randstate_ptr state, mp_bitcnt_t size);
ZORV_API void __zorv_randclear(zorv_randstate_ptr state);
ZORV_API void __zorv_randseed(zorv_randstate_ptr state, mpz_srcptr seed);
ZORV_API void __zorv_randseed_ui(zorv_randstate_ptr state, uint32_t seed);
/* Uniform in 0 to n - 1, for n >= 1. */
ZORV_API uint32_t __zorv_urandomm_ui(zorv_randstate_ptr state, uint32_t n);

/* Formatted output: the standard directives, plus %N (limb pointer and
   mp_size_t count), %M (one limb) and %Z (integer object) as length modifiers
   for the integer conversions d, i, u, o, x and X. */
ZORV_API int __zorv_printf(const char *format, ...);
ZORV_API int __zorv_fprintf(FILE *stream, const char *format, ...);
ZORV_API int __zorv_vfprintf(FILE *stream, const char *format, va_list args);
/* Like snprintf: at most size - 1 characters and a terminating null go to
   buffer (nothing when size is 0); returns the length of the whole text. */
ZORV_API int __zorv_snprintf(char *buffer, size_t size, const char *format, ...);
ZORV_API int __zorv_vsnprintf(char *buffer, size_t size, const char *format, va_list args);

/* Rational objects: a numerator and a denominator integer object. */
typedef struct {
  zorv_mpz_struct num;
  zorv_mpz_struct den;
} zorv_mpq_struct;
typedef zorv_mpq_struct mpq_t[1];
typedef zorv_mpq_struct *mpq_ptr;
typedef const zorv_mpq_struct *mpq_srcptr;
#define mpq_numref(q) (&(q)->num)
#define mpq_denref(q) (&(q)->den)

/* Initialises to 0/1. */
ZORV_API void __zorvq_init(mpq_ptr q);
ZORV_API void __zorvq_clear(mpq_ptr q);
/* "p" or "p/q", each part read as __zorvz_set_str reads it (base 0 takes
   each part's own prefix, and the digits are those of __zorvz_set_str), the
   denominator unsigned and nonzero.  The
   fraction is stored as written, not reduced.  0 on success; -1 with q set
   to 0/1 otherwise. */
ZORV_API int __zorvq_set_str(mpq_ptr q, const char *text, int base);

/* Floating-point objects: the value mant·2^exp, where mant is 0 (with exp 0)
   or odd, and its magnitude below 2^prec. */
typedef struct {
  uint32_t prec;
  int32_t exp;
  zorv_mpz_struct mant;
} zorv_mpf_struct;
typedef zorv_mpf_struct mpf_t[1];
typedef zorv_mpf_struct *mpf_ptr;
typedef const zorv_mpf_struct *mpf_srcptr;

/* Initialises to 0 with a precision of prec bits (0 counts as 1), or of
   ZORV_MPF_DEFAULT_PREC bits. */
#define ZORV_MPF_DEFAULT_PREC 64
ZORV_API void __zorvf_init2(mpf_ptr f, mp_bitcnt_t prec);
ZORV_API void __zorvf_init(mpf_ptr f);
ZORV_API void __zorvf_clear(mpf_ptr f);
ZORV_API mp_bitcnt_t __zorvf_get_prec(mpf_srcptr f);
/* Sets m to the odd (or zero) signed mantissa and returns the exponent, so
   that the value is m·2^exp. */
ZORV_API mp_exp_t __zorvf_get_mantissa_exp(mpz_ptr m, mpf_srcptr f);
/* Text: an optional sign, digits of base with an optional point (at least one
   digit), and an optional exponent: "@", or also "e" or "E" in bases up to 10,
   then a signed decimal count of powers of base.  Base 2 to 62, or 0 for 10;
   digits as for __zorvz_set_str (upper and lower case letters differ from
   base 37 on).  The exact value is truncated towards zero to prec
   significant bits.  A power of base beyond ZORV_MPF_MAX_POWER either way
   (after the point's digits are taken into account) is refused, whatever
   the mantissa, zero included.  0 on success; -1 with f set to 0
   otherwise. */
#define ZORV_MPF_MAX_POWER 100000
ZORV_API int __zorvf_set_str(mpf_ptr f, const char *text, int base);

#if defined(__cplusplus)
}
#endif

#endif
