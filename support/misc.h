// The check support library: run lifecycle and seeding, the allocation
// tracker, and small utilities shared by every check.
#ifndef SUPPORT_MISC_H
#define SUPPORT_MISC_H

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "refmpn/refmpn.h"
#include "zorv.h"

// ---- Run lifecycle and seeding ----

// Starts a run: version check, unbuffered standard streams, the tracker in
// the library's memory hooks, and the global random state seeded as
// ZORV_CHECK_RANDOMIZE says.  Must come before any use of RANDS.
void tests_start();
// The same for a program that takes its seed otherwise: the global random
// state seeded as seed_text says, as tests_rand_start reads it.
void tests_start(const char *seed_text, mpz_ptr seed);
// Ends a run: releases the global random state, then checks for leaks.
void tests_end();
// Creates the global random state, seeded as ZORV_CHECK_RANDOMIZE says.
void tests_rand_start();
// Creates the global random state, seeded as text says, read as the value
// of ZORV_CHECK_RANDOMIZE: null keeps the library's default seed and prints
// nothing; "0" or "1" takes a random seed, printed as "Seed
// ZORV_CHECK_RANDOMIZE=<n> (include this in bug reports)"; other text is
// the number it reads as (in base 0, 0 when it is none), printed as
// "Re-seeding with ZORV_CHECK_RANDOMIZE=<n>", whose magnitude seeds.  The
// number goes to seed (0 for a null text).
void tests_rand_start(const char *text, mpz_ptr seed);
void tests_rand_end();

// The global random state, created unseeded if a check reaches it before
// tests_start (which then refuses to run).
inline zorv_randstate_ptr tests_rands() {
  if (!__zorv_rands_initialized) {
    __zorv_rands_initialized = 1;
    __zorv_randinit_mt_noseed(__zorv_rands);
  }
  return __zorv_rands;
}
#define RANDS (tests_rands())

// ---- Allocation tracker ----

// One live tracked block.
struct tests_memory_record {
  void *ptr;
  size_t size;
  tests_memory_record *next;
};
extern tests_memory_record *tests_memory_list;

void *tests_allocate(size_t size);
void *tests_reallocate(void *ptr, size_t old_size, size_t new_size);
void tests_free(void *ptr, size_t size);
void tests_free_nosize(void *ptr);
// The link that refers to ptr's record, or null when ptr is not tracked.
tests_memory_record **tests_memory_find(void *ptr);
// As tests_memory_find, but an untracked pointer ends the process.
tests_memory_record **tests_free_find(void *ptr);
int tests_memory_valid(void *ptr);
void tests_memory_start();
void tests_memory_end();

// ---- Test utilities ----

// Allocation through the library's installed memory functions.  The aligned
// block is size + alignment - 1 bytes from __zorv_allocate_func; the pointer
// returned is inside it, rounded up to alignment (a power of two).
void *__zorv_allocate_func_aligned(size_t size, size_t alignment);
// Allocates new_size bytes when ptr is null, else resizes the block.
void *__zorv_allocate_or_reallocate(void *ptr, size_t old_size, size_t new_size);
// A copy of text in a block of strlen(text) + 1 bytes.
char *__zorv_allocate_strdup(const char *text);

// Upper-cases the lower case letters of text in place; returns text.
char *strtoupper(char *text);

// Sets an initialised object, or initialises one, to the value of
// {vector, size}; high zero limbs are dropped (an initialised 0 still gets
// one limb).
void mpz_set_n(mpz_ptr z, mp_srcptr vector, mp_size_t size);
void mpz_init_set_n(mpz_ptr z, mp_srcptr vector, mp_size_t size);

// The lowest or highest index at which two vectors of limbs or bytes differ,
// or -1 when they are equal (or size is 0 or less).
mp_size_t mpn_diff_lowest(mp_srcptr first, mp_srcptr second, mp_size_t size);
mp_size_t mpn_diff_highest(mp_srcptr first, mp_srcptr second, mp_size_t size);
mp_size_t byte_diff_lowest(const void *first, const void *second, mp_size_t size);
mp_size_t byte_diff_highest(const void *first, const void *second, mp_size_t size);

// Conversions from text that report the text and base on stderr and abort
// when the library refuses the text.
void mpz_set_str_or_abort(mpz_ptr z, const char *text, int32_t base);
void mpq_set_str_or_abort(mpq_ptr q, const char *text, int32_t base);
void mpf_set_str_or_abort(mpf_ptr f, const char *text, int32_t base);

// 1 when |z| is a power of two, else 0.
int mpz_pow2abs_p(mpz_srcptr z);

// A random bit count below limit (at least 1), then a value below
// 2^count (erandomb) or of exactly count bits in long runs (errandomb); the
// _nonzero forms turn 0 into 1.
void mpz_erandomb(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit);
void mpz_erandomb_nonzero(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit);
void mpz_errandomb(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit);
void mpz_errandomb_nonzero(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit);
// Negates z with probability one half.
void mpz_negrandom(mpz_ptr z, zorv_randstate_ptr state);
// Fills z's limbs with junk: all zero but the lowest, 0xdeadbeef, and a size
// of 0xDEFACE.  An object with no limbs allocated is left unchanged.
void mpz_clobber(mpz_ptr z);
// 64 random bits from the global random state.
mp_limb_t urandom();
// Calls callback with the name and a fresh, unseeded state of each of seven
// random algorithms in turn, releasing each state afterwards.
void call_rand_algs(void (*callback)(const char *name, zorv_randstate_ptr state));

// ---- Floating-point probes ----

double tests_infinity_d();
// 1 for an infinity of either sign, else 0 (a NaN included).
int tests_isinf(double value);
// Rounding-mode control is not available: setround returns 0, getround -1.
int32_t tests_hardware_setround(int32_t mode);
int32_t tests_hardware_getround();
// Mantissa bits of a double with the implicit bit (53), or 0 if it cannot be
// determined; computed once.
int32_t tests_dbl_mant_bits();
// A SIGFPE handler that longjmps to tests_sigfpe_target with 1; a check sets
// the target with setjmp before installing it.
extern std::jmp_buf tests_sigfpe_target;
[[noreturn]] void tests_sigfpe_handler(int signal_number);
// Restores the default action of SIGFPE.
void tests_sigfpe_done();

#endif
