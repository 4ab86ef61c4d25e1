// The checks of the library's limb routines, one function per exported
// routine, shared by the check programs and by anything else that chooses
// cases (a fuzzer, for one).
//
// Each function takes one case that its caller has chosen: the case index
// that a failure reports, the operands as plain limb vectors and sizes, and
// the routine's parameters.  It then
//   1. runs the routine on copies of the operands, laid out in a work area
//      with guard limbs (CHECK_GUARD) around every vector, the destination
//      filled with guard limbs too unless the routine reads it;
//   2. compares what the routine wrote and returned with the reference
//      arithmetic (refmpn), never through a reference routine that calls the
//      routine under check;
//   3. checks that nothing else in the work area changed: not the guard
//      limbs, not the sources (unless the routine overwrites them);
//   4. does 1 to 3 again with the destination on each source and, where the
//      contract in zorv.h allows it, below or above a source by `distance`
//      limbs, 1 to n (a distance of n puts them side by side); and for a
//      routine of two sources of one size (add_n, sub_n, addaddmul_1msb0,
//      cmp, the Toom products), with both sources one vector that holds the
//      first source, the destination apart from it and, where allowed, on it.
// On the first disagreement it writes a dump to stderr (or the stream of
// check_dump_to) and aborts (or returns false, see check_on_failure):
//   ERROR in test <test>
//   Bad result from <routine, without its prefix>
//   <operand>=<hex>            one line per operand, "%Nx"
//   <param> = <value>, ...     sizes in decimal, limbs "%Mx" (if any)
//   overlap: <src2> = <src1>   when both sources were one vector (the
//                              second operand line then shows the first)
//   overlap: <dst> = <src>[ + k | - k]     when the destination overlapped
//   wrote outside its result   when step 3 failed
//   res=<hex>
//   ref=<hex>
// res and ref are the limbs written followed by the value returned (a sign
// or truth value as the limb 0, 1 or 2^64 - 1), or for step 3 the whole work
// area as found and as it should be.  The function returns true when
// everything agrees.
//
// The functions keep no state between calls but the setting below, draw
// nothing from a random state and only read their operands.  Their
// preconditions are those of the routine (see zorv.h) plus
// 1 <= distance <= max(n, 1); a case outside them is refused through
// __zorv_assert_fail with the condition's text.
#ifndef CHECK_LIMB_CHECKS_H
#define CHECK_LIMB_CHECKS_H

#include <cstdint>
#include <cstdio>

#include "zorv.h"

// The value of the guard limbs: a limb that no routine is expected to write.
constexpr mp_limb_t CHECK_GUARD = 0xa54ff53a5f1d36f1;

// A hash of x whose bits all depend on all of x's (the finaliser of
// SplitMix64): pseudo-random limbs from a number, with no random state.
constexpr uint64_t check_hash(uint64_t x) {
  x += 0x9e3779b97f4a7c15;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
  x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

// What a check does after the dump of a failure (a wrong result, a write
// outside the result, an access outside the vectors): abort, as it does
// unless told otherwise, or return false, so that its caller can go on with
// other cases.  before_dump, when not null, is called before each dump: a
// caller that keeps a line of its own on stderr (a progress line) clears it
// there.
enum class CheckFailure { abort, return_false };
void check_on_failure(CheckFailure failure, void (*before_dump)() = nullptr);
// Where the dumps go: stderr, unless a caller that keeps them (for a report
// of its own) gives a stream here; null gives stderr back.
void check_dump_to(FILE *stream);

// {s1, n} + {s2, n} and {s1, n} - {s2, n}; n >= 1.
bool check_add_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
bool check_sub_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
// {s1, n} + s2 and {s1, n} - s2; n >= 1.
bool check_add_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2);
bool check_sub_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2);
// {ap, n}·u; n >= 1.
bool check_mul_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t u, mp_size_t distance);
// {rp, n} + {bp, n}·v, rp being the destination's contents before the call;
// n >= 1.
bool check_addmul_1(int32_t test, mp_srcptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v);
// {ap, n}·u + {bp, n}·v; n >= 1, u and v below 2^63.  Its dump names the
// operands op1 and op2 and prints no size.
bool check_addaddmul_1msb0(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v);
// {sp, n}·2^cnt and {sp, n} / 2^cnt; n >= 1, 1 <= cnt <= 63.
bool check_lshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance);
bool check_rshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance);
// The sign of {x, n} - {y, n}; whether {p, n} is zero; the copy of {sp, n}.
// n >= 0.
bool check_cmp(int32_t test, mp_srcptr x, mp_srcptr y, mp_size_t n);
bool check_zero_p(int32_t test, mp_srcptr p, mp_size_t n);
bool check_copyi(int32_t test, mp_srcptr sp, mp_size_t n, mp_size_t distance);
// {ap, n} mod d; n >= 0, d != 0.
bool check_mod_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t d);
// The 2-adic quotient {np, nn} / {dp, dn} mod B^nn, checked by multiplying
// back; nn >= 0, dn >= 1, dp[0] odd.  The check forms dinv itself.
bool check_sbpi1_bdiv_q(int32_t test, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn);
// {ap, n}·{bp, n} by each Toom product; n >= 0.  Products of up to
// CHECK_TOOM_EXACT limbs a side are compared limb for limb with the
// schoolbook product; longer ones by their residues modulo two primes near
// 2^64 (the schoolbook product, quadratic, would take most of a second
// there), and the dump of a wrong one shows the whole schoolbook product.
constexpr mp_size_t CHECK_TOOM_EXACT = 256;
bool check_toom22_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
bool check_toom33_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
bool check_toom44_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
bool check_toom6h_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n);

#endif
