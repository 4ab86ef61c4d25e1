// The reference arithmetic: plain, independent limb-vector routines that
// checks use as oracles.  Every precondition is an always-on assertion that
// reports a fixed text through __zorv_assert_fail.
//
// Layers: the library (zorv.h) is below the reference arithmetic, which is
// below the run support (support/misc.h) and the checks (check/); nothing
// here calls the run support.
//
// Most routines here are plain loops of their own.  These call the library,
// so none of them may be the oracle of a check of what it calls:
//   refmpn_sublsh*, refmpn_rsblsh* (every member)   __zorvn_lshift, __zorvn_sub_n
//   refmpn_rsh1add_n                                __zorvn_rshift, __zorvn_add_n
//   refmpn_rsh1sub_n                                __zorvn_rshift, __zorvn_sub_n
//   refmpn_mul, refmpn_mul_n, refmpn_sqr,           __zorvn_toom22_mul, _toom33_mul, _toom44_mul,
//   refmpn_mullo_n, refmpn_sqrlo, refmpn_mul_any,   _toom6h_mul, from MUL_TOOM22_THRESHOLD limbs on
//   and through them refmpn_sb_div_qr,
//   refmpn_tdiv_qr and refmpn_divrem_2
//   refmpn_invert                                   the products above, __zorvn_sub_1, temporary memory
//   refmpn_binvert                                  the products above, __zorvn_sbpi1_bdiv_q,
//                                                   __zorvn_zero_p, __zorv_binvert_limb_table,
//                                                   temporary memory
//   refmpn_redc_1                                   __zorvn_add_n
//   refmpn_mod_34lsub1                              __zorvn_mod_1
//   refmpn_random, refmpn_random2                   __zorvn_random, __zorvn_random2
//   refmpn_get_str                                  the table __zorvn_bases (its digit count)
// The library calls its own routines through internal names, never through
// the exported ones, so a build or a preloaded library that replaces one
// exported routine changes only what calls it by name, as listed here.  The
// code behind the names is shared all the same: the Toom products run the
// library's base case (zorv/basecase.cpp) and its add_n, sub_n, add_1, sub_1,
// cmp and copyi inside, so the products above may not be the oracle of a
// check of those either.  oracle_independence_test (tests/) holds every
// check's oracle to this.
#ifndef REFMPN_REFMPN_H
#define REFMPN_REFMPN_H

#include <cstddef>
#include <cstdint>

#include "zorv.h"

// The file name that reference assertions report.
#define REFMPN_FILE "refmpn"

// Checks cond and, when it is false, reports text and ends the process.  The
// report text is given apart from the condition: checks match it to the
// letter, so it stays as it is however the condition is written.
#define REFMPN_ASSERT(cond, text) ((cond) ? (void)0 : __zorv_assert_fail(REFMPN_FILE, __LINE__, text))

// The limb of all ones, 2^64 - 1, and its top bit alone, 2^63, which is set
// in every normalised divisor.
constexpr mp_limb_t REFMPN_LIMB_MAX = ~mp_limb_t{0};
constexpr mp_limb_t REFMPN_LIMB_HIGHBIT = mp_limb_t{1} << (ZORV_LIMB_BITS - 1);

// ---- Limb vectors, overlap rules and allocation ----

// Each section below states, once for its routines, which destination may
// overlap which source.  A destination "on" a source starts at the same limb;
// "apart" from it, it shares no limb with it; "below" or "above" it, it
// starts at a lower or higher limb and overlaps it.  The section says which
// overlaps an assertion refuses and which are left unchecked.

// True if the byte ranges (xp, xsize) and (yp, ysize) share a byte.
int byte_overlap_p(const void *xp, mp_size_t xsize, const void *yp, mp_size_t ysize);
// True if {xp, xsize} and {yp, ysize} share a limb.
int refmpn_overlap_p(mp_srcptr xp, mp_size_t xsize, mp_srcptr yp, mp_size_t ysize);
// True if a low-to-high walk may write {dst, size} while reading {src, size}.
int refmpn_overlap_low_to_high_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
// True if a high-to-low walk may write {dst, size} while reading {src, size}.
int refmpn_overlap_high_to_low_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
// True if dst is on src or apart from it; the _two form for both sources.
int refmpn_overlap_fullonly_p(mp_srcptr dst, mp_srcptr src, mp_size_t size);
int refmpn_overlap_fullonly_two_p(mp_srcptr dst, mp_srcptr src1, mp_srcptr src2, mp_size_t size);

// Room for size limbs (one limb for size 0) from the standard heap.
mp_ptr refmpn_malloc_limbs(mp_size_t size);
void refmpn_free_limbs(mp_ptr p);
mp_ptr refmpn_memdup_limbs(mp_srcptr ptr, mp_size_t size);
// ptr rounded up to a multiple of alignment, a power of two.  (Declared here,
// below the run support, which offers it to checks through support/misc.h.)
void *align_pointer(void *ptr, size_t alignment);
// Room for n limbs at a multiple of alignment bytes, inside a larger block
// that cannot be released through the returned pointer.
mp_ptr refmpn_malloc_limbs_aligned(mp_size_t n, size_t alignment);

// ---- Elementary vector operations ----

// Overlaps: refmpn_copyi writes rp on, below or apart from sp, refmpn_copyd
// on, above or apart, refmpn_copy on or apart; any other overlap is refused.
// refmpn_copy_extend puts the part of x that it keeps on or apart from its
// place in wp.

// Limbs at rp set to value, or to zero; rp[oldsize] to rp[newsize-1] zeroed.
void refmpn_fill(mp_ptr rp, mp_size_t size, mp_limb_t value);
void refmpn_zero(mp_ptr rp, mp_size_t size);
void refmpn_zero_extend(mp_ptr rp, mp_size_t oldsize, mp_size_t newsize);
// 1 when all size limbs are zero (also for size <= 0), else 0.
int refmpn_zero_p(mp_srcptr rp, mp_size_t size);
// size less the high zero limbs of {rp, size}.
mp_size_t refmpn_normalize(mp_srcptr rp, mp_size_t size);
// The highest set bit of x alone, and the mask of it and every bit below.
mp_limb_t refmpn_msbone(mp_limb_t x);
mp_limb_t refmpn_msbone_mask(mp_limb_t x);
// Single bits; bit is bit (bit % 64) of limb bit / 64.  No checks.
void refmpn_setbit(mp_ptr rp, mp_bitcnt_t bit);
void refmpn_clrbit(mp_ptr rp, mp_bitcnt_t bit);
int refmpn_tstbit(mp_srcptr rp, mp_bitcnt_t bit);
// Index of the first 0 (scan0) or 1 (scan1) bit at or above bit.
mp_bitcnt_t refmpn_scan0(mp_srcptr rp, mp_bitcnt_t bit);
mp_bitcnt_t refmpn_scan1(mp_srcptr rp, mp_bitcnt_t bit);
// Copies walking upward, downward, or either way.
void refmpn_copyi(mp_ptr rp, mp_srcptr sp, mp_size_t size);
void refmpn_copyd(mp_ptr rp, mp_srcptr sp, mp_size_t size);
void refmpn_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size);
// {xp, xsize} into the high end of {wp, wsize}: low limbs zero-filled, or
// the low limbs of x dropped when it is longer.
void refmpn_copy_extend(mp_ptr wp, mp_size_t wsize, mp_srcptr xp, mp_size_t xsize);
// 1, 0 or -1 as {xp, size} is above, equal to or below {yp, size}, for
// size >= 1.
int refmpn_cmp(mp_srcptr xp, mp_srcptr yp, mp_size_t size);
// refmpn_cmp that also takes size 0, where two empty vectors are equal.
int refmpn_cmp_allowzero(mp_srcptr xp, mp_srcptr yp, mp_size_t size);
// refmpn_cmp for vectors of different lengths: the longer one's extra limbs
// count against zero.  When they are all zero, the shorter vector must have
// a limb.
int refmpn_cmp_twosizes(mp_srcptr xp, mp_size_t xsize, mp_srcptr yp, mp_size_t ysize);
// 1 when {xp, size} and {yp, size} are equal limb for limb, whole limbs
// compared (limbs here have no nail bits to leave out), else 0; 1 for size 0.
int refmpn_equal_anynail(mp_srcptr xp, mp_srcptr yp, mp_size_t size);

// ---- Carry primitives, addition and subtraction ----

// Overlaps: each result vector may be on any of its sources or apart from
// them, and the sources may overlap each other in any way; a partial overlap
// of a result with a source is refused.  refmpn_add and refmpn_sub hold their
// low s2size limbs to that against both sources and the limbs above against
// s1 alone, both before they write.  The conditional forms with cnd zero copy upward, with the
// overlaps of refmpn_copyi.  refmpn_add_n_sub_nc refuses results that
// overlap each other.

// No limb has bits above its 64 numeric ones, so the mask is zero and the
// check always passes; it stands where a limb operand enters a routine.
constexpr mp_limb_t REFMPN_NAIL_MASK = 0;
#define REFMPN_ASSERT_LIMB(limb) REFMPN_ASSERT((REFMPN_NAIL_MASK & (limb)) == 0, "__nail == 0")

// ah:al - bh:bl modulo 2^128 into *rh:*rl.
void refmpn_sub_ddmmss(mp_limb_t *rh, mp_limb_t *rl, mp_limb_t ah, mp_limb_t al, mp_limb_t bh, mp_limb_t bl);
// *w = x + y (x - y) modulo 2^64; returns the carry (borrow), 0 or 1.
mp_limb_t ref_addc_limb(mp_limb_t *w, mp_limb_t x, mp_limb_t y);
mp_limb_t ref_subc_limb(mp_limb_t *w, mp_limb_t x, mp_limb_t y);
// The same with a carry (borrow) c of 0 or 1 brought in.
mp_limb_t adc(mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c);
mp_limb_t sbb(mp_limb_t *w, mp_limb_t x, mp_limb_t y, mp_limb_t c);
// {rp, size} = {sp, size} + n (- n); returns the carry (borrow).
mp_limb_t refmpn_add_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n);
mp_limb_t refmpn_sub_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t n);
// {rp, size} = {s1p, size} + {s2p, size} + carry (- ... - carry).
mp_limb_t refmpn_add_nc(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_sub_nc(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_add_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
mp_limb_t refmpn_sub_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
// The sum (difference) when cnd is nonzero, else a copy of s1 and 0.
mp_limb_t refmpn_cnd_add_n(mp_limb_t cnd, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
mp_limb_t refmpn_cnd_sub_n(mp_limb_t cnd, mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
// {rp, size} = -{sp, size}; returns 1 unless sp is zero.
mp_limb_t refmpn_neg(mp_ptr rp, mp_srcptr sp, mp_size_t size);
// {rp, s1size} = {s1p, s1size} + {s2p, s2size} (-), s1size >= s2size >= 1.
mp_limb_t refmpn_add(mp_ptr rp, mp_srcptr s1p, mp_size_t s1size, mp_srcptr s2p, mp_size_t s2size);
mp_limb_t refmpn_sub(mp_ptr rp, mp_srcptr s1p, mp_size_t s1size, mp_srcptr s2p, mp_size_t s2size);
// Sum to r1p and difference to r2p; carry and result pack the sum's carry in
// bit 1 and the difference's borrow in bit 0.
mp_limb_t refmpn_add_n_sub_nc(mp_ptr r1p, mp_ptr r2p, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_add_n_sub_n(mp_ptr r1p, mp_ptr r2p, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);

// ---- Addition and subtraction with error terms ----

// Overlaps: rp may be on s1p or s2p or apart from them; the companion
// vectors must be apart from rp and may overlap the sources; ep (2, 4 or 6
// limbs) must be apart from every other vector.  All else is refused.

// {rp, size} = {s1p, size} + {s2p, size} + carry (- ... - carry); whenever
// position i carries (borrows), limb size-1-i of each companion vector y is
// added into its two-limb total at ep (ep[0], ep[1] for y1, and so on).
mp_limb_t refmpn_add_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry);
mp_limb_t refmpn_sub_err1_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr yp, mp_size_t size,
                            mp_limb_t carry);
mp_limb_t refmpn_add_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_sub_err2_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_add_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_sub_err3_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, mp_srcptr y1p, mp_srcptr y2p,
                            mp_srcptr y3p, mp_size_t size, mp_limb_t carry);

// ---- Shifted addition and subtraction ----

// Overlaps: rp may be on up or vp (the _ip1 and _ip2 forms put it there) or
// apart from them; a partial overlap is refused.

// {rp, n} = low limbs of up + vp·2^s (addlsh), up - vp·2^s (sublsh),
// vp·2^s - up (rsblsh), 1 <= s <= 63.  addlsh returns the high part, 0 to
// 2^s; sublsh what is owed to the limbs above, 0 to 2^s; rsblsh the signed
// high part, -1 to 2^s - 1.  The _nc forms add (addlsh, rsblsh) or subtract
// (sublsh) a carry at the bottom; _ip1 and _ip2 take rp as up or as vp.
mp_limb_t refmpn_addlsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s);
mp_limb_t refmpn_addlsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_addlsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_addlsh_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n, uint32_t s);
mp_limb_t refmpn_addlsh1_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_addlsh2_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_addlsh_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n, uint32_t s);
mp_limb_t refmpn_addlsh1_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n);
mp_limb_t refmpn_addlsh2_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n);
mp_limb_t refmpn_addlsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry);
mp_limb_t refmpn_addlsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry);
mp_limb_t refmpn_addlsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry);
mp_limb_t refmpn_sublsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s);
mp_limb_t refmpn_sublsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_sublsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_sublsh_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n, uint32_t s);
mp_limb_t refmpn_sublsh1_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_sublsh2_n_ip1(mp_ptr rp, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_sublsh_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n, uint32_t s);
mp_limb_t refmpn_sublsh1_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n);
mp_limb_t refmpn_sublsh2_n_ip2(mp_ptr rp, mp_srcptr up, mp_size_t n);
mp_limb_t refmpn_sublsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry);
mp_limb_t refmpn_sublsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry);
mp_limb_t refmpn_sublsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, mp_limb_t carry);
int64_t refmpn_rsblsh_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s);
int64_t refmpn_rsblsh1_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
int64_t refmpn_rsblsh2_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
int64_t refmpn_rsblsh_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, int64_t carry);
int64_t refmpn_rsblsh1_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, int64_t carry);
int64_t refmpn_rsblsh2_nc(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, int64_t carry);
// {rp, n} = floor((up + vp) / 2) and floor((up - vp) / 2), the carry or
// borrow as the top bit; returns the bit shifted out, 0 or 1.
mp_limb_t refmpn_rsh1add_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
mp_limb_t refmpn_rsh1sub_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);

// ---- Bitwise logical operations ----

// Overlaps: rp may be on either source or apart from them; a partial overlap
// is refused.

// rp[i] = s1p[i] op s2p[i]; a leading n complements the result, a trailing n
// the second operand.
void refmpn_and_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_andn_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_nand_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_ior_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_iorn_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_nior_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_xor_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
void refmpn_xnor_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);

// ---- Limb products and multiply-accumulate ----

// Overlaps: refmpn_mul_1c and refmpn_mul_1 write rp on, below or apart from
// sp; the addmul and submul forms on or apart.  In the _N forms src is on
// dst or apart from {dst, size} (refmpn_addmul_N: from the whole written
// area {dst, size + msize - 1}), and mult is apart from the written area.
// Any other overlap is refused.

// High limb of x·y, its low limb to *lo.
mp_limb_t refmpn_umul_ppmm(mp_limb_t *lo, mp_limb_t x, mp_limb_t y);
mp_limb_t refmpn_umul_ppmm_r(mp_limb_t x, mp_limb_t y, mp_limb_t *lo);
// {rp, size} = low limbs of {sp, size}·multiplier + carry; returns the high limb.
mp_limb_t refmpn_mul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry);
mp_limb_t refmpn_mul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier);
// {rp, size} plus (minus) {sp, size}·multiplier + carry; returns the carry
// (borrow) limb.
mp_limb_t refmpn_addmul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry);
mp_limb_t refmpn_addmul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier);
mp_limb_t refmpn_submul_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier, mp_limb_t carry);
mp_limb_t refmpn_submul_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t multiplier);
// {dst, size+msize-1} = low limbs of {src, size}·{mult, msize}; returns the
// top limb.  The addmul forms add the product to {dst, size}.
mp_limb_t refmpn_mul_N(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult, mp_size_t msize);
mp_limb_t refmpn_mul_2(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_mul_3(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_mul_4(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_mul_5(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_mul_6(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_N(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult, mp_size_t msize);
mp_limb_t refmpn_addmul_2(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_3(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_4(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_5(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_6(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_7(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);
mp_limb_t refmpn_addmul_8(mp_ptr dst, mp_srcptr src, mp_size_t size, mp_srcptr mult);

// ---- Bit shifts and complement ----

// Overlaps: the right shift writes rp on, below or apart from sp; the left
// shift, its complement and refmpn_com on, above or apart.  Any other overlap
// is refused.  The forms that copy for shift 0 copy in the direction of the
// shift that they stand for, with its overlaps.

// The limb floor((hi·B + lo) / 2^shift) mod B, and
// floor((hi·B + lo)·2^shift / B) mod B; shift below 64.
mp_limb_t rshift_make(mp_limb_t hi, mp_limb_t lo, uint32_t shift);
mp_limb_t lshift_make(mp_limb_t hi, mp_limb_t lo, uint32_t shift);
// Shifts by 1 to 63 bits; return the bits shifted out, at the top of the
// limb (rshift) or at its bottom (lshift).
mp_limb_t refmpn_rshift(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
mp_limb_t refmpn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
// rp[i] = ~sp[i].
void refmpn_com(mp_ptr rp, mp_srcptr sp, mp_size_t size);
// The complement of the left shift; returns the bits shifted out as they are.
mp_limb_t refmpn_lshiftc(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
// The shifts, or a plain copy for shift 0; the _any forms do nothing for size 0.
mp_limb_t refmpn_rshift_or_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
mp_limb_t refmpn_lshift_or_copy(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
mp_limb_t refmpn_rshift_or_copy_any(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);
mp_limb_t refmpn_lshift_or_copy_any(mp_ptr rp, mp_srcptr sp, mp_size_t size, uint32_t shift);

// ---- Multi-limb multiplication ----

// Overlaps: the product must be apart from both operands.  That is refused
// by refmpn_mul_basecase, refmpn_mul_any and the middle products, and by
// refmpn_mul, refmpn_mul_n and refmpn_sqr below MUL_TOOM22_THRESHOLD
// (below); the chunked product above it does not check.
// refmpn_mullo_n and refmpn_sqrlo form the product apart and take any overlap.

// Zeroes {dst, count} for a count already checked not to be negative; a
// nonempty range is checked once more, reported as "__n > 0".
#define REFMPN_ZERO_RANGE(dst, count)                                                              \
  do {                                                                                             \
    const mp_size_t zero_count = (count);                                                          \
    if (zero_count != 0) {                                                                         \
      REFMPN_ASSERT(zero_count > 0, "__n > 0");                                                    \
      for (mp_size_t zero_index = 0; zero_index < zero_count; zero_index++) (dst)[zero_index] = 0; \
    }                                                                                              \
  } while (0)

// Shorter-operand lengths from which refmpn_mul hands chunks to each Toom
// routine.
constexpr mp_size_t MUL_TOOM22_THRESHOLD = 114;
constexpr mp_size_t MUL_TOOM33_THRESHOLD = 336;
constexpr mp_size_t MUL_TOOM44_THRESHOLD = 430;
constexpr mp_size_t MUL_TOOM6H_THRESHOLD = 11520;

// A Toom product of the library, and the scratch, in limbs, that refmpn_mul
// gives it for chunks of vn limbs (mul being __zorvn_toom22_mul,
// __zorvn_toom33_mul, __zorvn_toom44_mul or __zorvn_toom6h_mul).
using RefmpnToomMul = void (*)(mp_ptr, mp_srcptr, mp_size_t, mp_srcptr, mp_size_t, mp_ptr);
mp_size_t refmpn_toom_scratch(RefmpnToomMul mul, mp_size_t vn);

// {prodp, usize + vsize} = {up, usize}·{vp, vsize}, usize >= vsize >= 1, by
// schoolbook rows.
void refmpn_mul_basecase(mp_ptr prodp, mp_srcptr up, mp_size_t usize, mp_srcptr vp, mp_size_t vsize);
// {wp, un + vn} = {up, un}·{vp, vn} for un >= vn >= 0.  From vn =
// MUL_TOOM22_THRESHOLD on, the longer operand is cut into chunks of vn limbs
// that the library's Toom routines multiply (toom22, then toom33, toom44 and
// toom6h from the thresholds of those names above), and every
// chunk addition is checked.
void refmpn_mul(mp_ptr wp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn);
void refmpn_mul_n(mp_ptr prodp, mp_srcptr up, mp_srcptr vp, mp_size_t size);
void refmpn_sqr(mp_ptr prodp, mp_srcptr up, mp_size_t size);
// The low size limbs of the product.
void refmpn_mullo_n(mp_ptr prodp, mp_srcptr up, mp_srcptr vp, mp_size_t size);
void refmpn_sqrlo(mp_ptr prodp, mp_srcptr up, mp_size_t size);
// The product for any sizes >= 0, the longer operand in either place.
void refmpn_mul_any(mp_ptr prodp, mp_srcptr up, mp_size_t usize, mp_srcptr vp, mp_size_t vsize);
// {rp, un - vn + 3} = the middle product: the sum of up[j]·vp[i]·B^(i+j-vn+1)
// over vn - 1 <= i + j <= un - 1, for un >= vn >= 1.
void refmpn_mulmid_basecase(mp_ptr rp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn);
void refmpn_mulmid(mp_ptr rp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn);
// The middle product of {up, 2n - 1} and {vp, n}, n + 2 limbs.
void refmpn_mulmid_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);
// Whether {pp, 2n} is congruent to {ap, n}·{bp, n} modulo each of
// REFMPN_RESIDUE_PRIMES, two primes just below 2^64, for n >= 0: a test of a
// long product in linear time, which a wrong product passes only where its
// error is a multiple of both primes.
constexpr mp_limb_t REFMPN_RESIDUE_PRIMES[] = {REFMPN_LIMB_MAX - 58, REFMPN_LIMB_MAX - 82};
bool refmpn_mul_n_residues_p(mp_srcptr pp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
void refmpn_toom42_mulmid(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n);

// ---- Radix conversion ----

// Overlaps: the digit area, as long as the estimate below, must be apart from
// {src, size}; refused.

// The largest c with base^c <= B, and base^c mod B (0 when base^c = B).
int32_t refmpn_chars_per_limb(int32_t base);
mp_limb_t refmpn_big_base(int32_t base);
// The digit values of {src, size} in base 2 to 256 at dst, most significant
// first (a single 0 for size 0); returns their count.  dst needs room for
// the estimate from __zorvn_bases.  A power-of-two base leaves src as it
// was; any other base leaves it zero.
uint64_t refmpn_get_str(unsigned char *dst, int32_t base, mp_ptr src, mp_size_t size);

// ---- Population count, Hamming distance and byte swap ----

// Nothing is written.

mp_bitcnt_t ref_popc_limb(mp_limb_t x);
mp_bitcnt_t refmpn_popcount(mp_srcptr sp, mp_size_t size);
// Number of bit positions in which the two vectors differ.
mp_bitcnt_t refmpn_hamdist(mp_srcptr s1p, mp_srcptr s2p, mp_size_t size);
// x with its eight bytes in reverse order.
mp_limb_t ref_bswap_limb(mp_limb_t x);

// ---- Random limbs ----

// Seed of the reference generator, independent of the library's random
// state: seed = seed·0xbaecd515daf0b49d + 1 per step.  A check may set it.
extern mp_limb_t refmpn_random_seed;
// The high 32 bits of the next seed.
mp_limb_t refmpn_random_half();
// Two steps: the first gives the high half of the limb.
mp_limb_t refmpn_random_limb();
// Random limbs from the library's __zorvn_random and __zorvn_random2.
void refmpn_random(mp_ptr rp, mp_size_t size);
void refmpn_random2(mp_ptr rp, mp_size_t size);

// ---- Division by a single limb ----

// Overlaps: the quotient (from rp + qxn in the divrem forms) may be on the
// source or apart from it; a partial overlap is refused.  The fraction limbs
// below it are written after the source has been read.

// Number of zero bits above the highest set bit of x, for x != 0.
int refmpn_count_leading_zeros(mp_limb_t x);
// (h·B + l) / d for h < d: returns the quotient, the remainder to *rp.
mp_limb_t refmpn_udiv_qrnnd(mp_limb_t *rp, mp_limb_t h, mp_limb_t l, mp_limb_t d);
mp_limb_t refmpn_udiv_qrnnd_r(mp_limb_t h, mp_limb_t l, mp_limb_t d, mp_limb_t *rp);
// floor((B^2 - 1) / d) - B for d with bit 63 set.
mp_limb_t refmpn_invert_limb(mp_limb_t d);
// {rp, size} = (carry·B^size + {sp, size}) / divisor for carry < divisor,
// checked by multiplying back; returns the remainder.
mp_limb_t refmpn_divmod_1c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry);
mp_limb_t refmpn_divmod_1(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t divisor);
// The remainder alone.
mp_limb_t refmpn_mod_1c(mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry);
mp_limb_t refmpn_mod_1(mp_srcptr sp, mp_size_t size, mp_limb_t divisor);
// refmpn_mod_1 after checking that inverse is the limb inverse of the
// normalised divisor.
mp_limb_t refmpn_preinv_mod_1(mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t inverse);
// The division continued over qxn zero limbs below {sp, size}: the quotient
// fills {rp, qxn + size}, the fraction limbs lowest.
mp_limb_t refmpn_divrem_1c(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor, mp_limb_t carry);
mp_limb_t refmpn_divrem_1(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor);
// refmpn_divrem_1 after checking shift and inverse against the divisor.
mp_limb_t refmpn_preinv_divrem_1(mp_ptr rp, mp_size_t qxn, mp_srcptr sp, mp_size_t size, mp_limb_t divisor,
                                 mp_limb_t inverse, int shift);
// {p, n} mod (2^48 - 1), fully reduced, computed by the library.
mp_limb_t refmpn_mod_34lsub1(mp_srcptr p, mp_size_t n);
// 3·{rp, size} = {sp, size} - carry + r·B^size for carry <= 2; returns r,
// 0 to 2.
mp_limb_t refmpn_divexact_by3c(mp_ptr rp, mp_srcptr sp, mp_size_t size, mp_limb_t carry);
mp_limb_t refmpn_divexact_by3(mp_ptr rp, mp_srcptr sp, mp_size_t size);

// ---- Limb inverses and Montgomery reduction ----

// Overlaps, not checked: rp must be apart from up (and from mp).

// {rp, n} = floor((B^(2n) - 1) / {up, n}) mod B^n, for n >= 1 and a nonzero
// top limb.  The scratch argument is not used.
void refmpn_invert(mp_ptr rp, mp_srcptr up, mp_size_t n, mp_ptr scratch);
// {rp, n} = 1 / {up, n} mod B^n for odd up[0], n >= 1, from the library's
// Hensel division and proved by multiplying back.  The scratch argument is
// not used.
void refmpn_binvert(mp_ptr rp, mp_srcptr up, mp_size_t n, mp_ptr scratch);
// -1/d modulo B for an odd d, by Newton steps from d, which is its own
// inverse modulo 8: the dinv that the library's Hensel division takes.
mp_limb_t refmpn_neg_binvert_limb(mp_limb_t d);
// Montgomery reduction of {up, 2n} (destroyed) by the odd {mp, n}, n >= 1,
// with invm = -1/mp[0] mod B: {rp, n} + r·B^n = ({up, 2n} + Q·{mp, n}) / B^n;
// returns r, 0 or 1.
mp_limb_t refmpn_redc_1(mp_ptr rp, mp_ptr up, mp_srcptr mp, mp_size_t n, mp_limb_t invm);

// ---- Multi-limb division ----

// Overlaps: refmpn_sb_div_qr refuses a quotient that overlaps the dividend
// from more than dsize limbs below it.  refmpn_tdiv_qr divides copies, so qp
// and rp may overlap np and dp, except that a one-limb division puts the
// quotient on np or apart (a partial overlap refused).  refmpn_mod2's r may
// overlap a in any way; r overlapping d is refused.  Not checked: the divisor must be apart from the dividend
// and the quotient, and qp apart from rp (refmpn_tdiv_qr) or from np[0] and
// np[1] (refmpn_divrem_2).

// Schoolbook division of {np, nsize} by the normalised {dp, dsize}, dsize >= 2:
// the quotient is r·B^(nsize-dsize) + {qp, nsize - dsize} with r (0 or 1) the
// result, the remainder is left in {np, dsize} and the limbs above it are
// zeroed.  Proved by multiplying back.
mp_limb_t refmpn_sb_div_qr(mp_ptr qp, mp_ptr np, mp_size_t nsize, mp_srcptr dp, mp_size_t dsize);
// {qp, nsize - dsize + 1} = {np, nsize} / {dp, dsize} and {rp, dsize} the
// remainder, for any divisor with a nonzero top limb; qxn must be 0.
void refmpn_tdiv_qr(mp_ptr qp, mp_ptr rp, mp_size_t qxn, mp_srcptr np, mp_size_t nsize, mp_srcptr dp, mp_size_t dsize);
// {np, nn}·B^qxn divided by the normalised {dp, 2}, nn >= 2: the low
// nn + qxn - 2 quotient limbs to qp, the remainder to np[0] and np[1];
// returns the high quotient limb, 0 or 1.
mp_limb_t refmpn_divrem_2(mp_ptr qp, mp_size_t qxn, mp_ptr np, mp_size_t nn, mp_srcptr dp);
// {r, 2} = {a, 2} mod {d, 2}, by bit-by-bit long division.
void refmpn_mod2(mp_ptr r, mp_srcptr a, mp_srcptr d);
// {qp, nn} = {np, nn} / {dp, dn} modulo B^nn, the 2-adic (Hensel) quotient,
// for nn >= 0, dn >= 1 and an odd dp[0]: quotient limbs from the bottom up,
// each making the lowest remaining limb zero when its multiple of {dp, dn}
// is subtracted.  qp may be on np; it must be apart from dp.
void refmpn_bdiv_q(mp_ptr qp, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn);

// ---- Greatest common divisor ----

// Overlaps: refmpn_gcd's gp may be on xp or yp or apart from them, and the
// operands must be apart from each other; other overlaps are refused.

// A two-limb number, the low limb first.
struct refmpn_double_limb {
  mp_limb_t low;
  mp_limb_t high;
};

// The odd part of gcd(x, y), x, y > 0.
mp_limb_t refmpn_gcd_11(mp_limb_t x, mp_limb_t y);
// gcd(x1·B + x0, y1·B + y0) for odd operands.
refmpn_double_limb refmpn_gcd_22(mp_limb_t x1, mp_limb_t x0, mp_limb_t y1, mp_limb_t y0);
// gcd({xp, xsize}, y) for nonzero operands, common twos included.
mp_limb_t refmpn_gcd_1(mp_srcptr xp, mp_size_t xsize, mp_limb_t y);
// Number of zero bits below the lowest set bit of x, for x != 0.
int refmpn_count_trailing_zeros(mp_limb_t x);
// Divides nonzero {p, size} in place by its largest power of two; returns
// the exponent.
mp_size_t refmpn_strip_twos(mp_ptr p, mp_size_t size);
// gcd of the odd numbers {xp, xsize} and {yp, ysize} to gp, destroying both
// operands; returns the gcd's limb count.
mp_limb_t refmpn_gcd(mp_ptr gp, mp_ptr xp, mp_size_t xsize, mp_ptr yp, mp_size_t ysize);

// ---- Square root with remainder ----

// Overlaps: rp may be on np or apart from it; sp must be apart from both.
// Other overlaps are refused.

// floor(sqrt({np, nsize})) to {sp, (nsize + 1) / 2} and, when rp is not null,
// the remainder to rp; returns the remainder's limb count, or with rp null
// whether it is nonzero.
mp_size_t refmpn_sqrtrem(mp_ptr sp, mp_ptr rp, mp_srcptr np, mp_size_t nsize);

#endif
