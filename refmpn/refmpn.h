// The reference arithmetic: plain, independent limb-vector routines that
// checks use as oracles.  Every precondition is an always-on assertion that
// reports the exact text of its condition through __zorv_assert_fail.
#ifndef REFMPN_REFMPN_H
#define REFMPN_REFMPN_H

#include <cstddef>
#include <cstdint>

#include "zorv.h"

// The file name that reference assertions report.
#define REFMPN_FILE "refmpn"

// Checks expr and, when it is false, reports its text and ends the process.
// The text is that of the condition as written, so conditions are written in
// the spacing that their reports show.
#define REFMPN_ASSERT(expr) ((expr) ? (void)0 : __zorv_assert_fail(REFMPN_FILE, __LINE__, #expr))

// Checks that a carry or borrow expression yields 0.
#define REFMPN_ASSERT_NOCARRY(expr) REFMPN_ASSERT((expr) == 0)

// ---- Limb vectors, overlap rules and allocation ----

// True if the byte ranges (xp, xsize) and (yp, ysize) share a byte.
int byte_overlap_p(const void *xp, mp_size_t xsize, const void *yp, mp_size_t ysize);
// True if {xp, xsize} and {yp, ysize} share a limb.
int refmpn_overlap_p(mp_srcptr xp, mp_size_t xsize, mp_srcptr yp, mp_size_t ysize);
// True if a low-to-high walk may write {dst, size} while reading {src, size}.
int refmpn_overlap_low_to_high_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
// True if a high-to-low walk may write {dst, size} while reading {src, size}.
int refmpn_overlap_high_to_low_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
// True if dst equals src or does not overlap it at all.
int refmpn_overlap_fullonly_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
int refmpn_overlap_fullonly_two_p(mp_srcptr dst, mp_srcptr src1, mp_srcptr src2, mp_size_t size);

// Room for size limbs (one limb for size 0) from the standard heap.
mp_ptr refmpn_malloc_limbs(mp_size_t size);
void refmpn_free_limbs(mp_ptr p);
mp_ptr refmpn_memdup_limbs(mp_srcptr ptr, mp_size_t size);
// Room for n limbs at a multiple of alignment bytes, inside a larger block
// that cannot be released through the returned pointer.
mp_ptr refmpn_malloc_limbs_aligned(mp_size_t n, size_t alignment);

// ---- Elementary vector operations ----

// ---- Carry primitives, addition and subtraction ----

// ---- Addition and subtraction with error terms ----

// ---- Shifted addition and subtraction ----

// ---- Bitwise logical operations ----

// ---- Limb products and multiply-accumulate ----

// ---- Bit shifts and complement ----

// ---- Multi-limb multiplication ----

// ---- Radix conversion ----

// ---- Population count, Hamming distance and byte swap ----

// ---- Random limbs ----

// ---- Division by a single limb ----

// ---- Limb inverses and Montgomery reduction ----

// ---- Multi-limb division ----

// ---- Greatest common divisor ----

// ---- Square root with remainder ----

#endif
