// The draws of the check programs and their case loops.  Every draw comes
// from the global random state (the state that RANDS yields, which
// __zorvn_random2 draws from too) in the order of the calls, so that
// ZORV_CHECK_RANDOMIZE chooses the cases and reproduces them.
#ifndef CHECK_DRAWS_H
#define CHECK_DRAWS_H

#include <cstdint>

#include "check/routines.h"
#include "zorv.h"

// The routines whose cost grows linearly with the size are checked on
// LINEAR_CASES cases of 1 to LINEAR_MAX limbs (0 to LINEAR_MAX where the
// routine takes 0).
constexpr mp_size_t LINEAR_MAX = 130;
constexpr int32_t LINEAR_CASES = 2000;

// Runs a check program: tests_start, then one_case(rands, test) for each
// test from 0 to cases - 1.  Returns 0, main's status when all agree.
int run_cases(int32_t cases, void (*one_case)(zorv_randstate_ptr rands, int32_t test));

// Seeds rands for case test of a run of the given seed, from the number
// |seed|·2^64 + test: the draws of a case then depend on the seed and its
// number alone, not on the cases before it.  test >= 0.
void seed_case(zorv_randstate_ptr rands, mpz_srcptr seed, int32_t test);

// Uniform in 0 to limit - 1, for limit >= 1.
uint32_t draw_below(zorv_randstate_ptr rands, uint32_t limit);
// The size of case test among sizes from first to last: each size in turn
// for the first cases, so that every size comes, then uniform.
mp_size_t draw_size(zorv_randstate_ptr rands, int32_t test, mp_size_t first, mp_size_t last);
// A limb in long runs of ones and zeros, of 0 to 64 significant bits, each
// width alike (so normalised one time in 65); or one time in eight one of
// the edges 0, 1, 2, 2^63 - 1, 2^63, 2^64 - 2 and 2^64 - 1.
mp_limb_t draw_limb(zorv_randstate_ptr rands);
// n limbs in long runs of ones and zeros, in the vector numbered slot (0, 1
// or 2), which holds them until that slot is drawn again.
mp_ptr draw_vector(int slot, mp_size_t n);

// Runs the check program of a routine of check/routines.h (by its name)
// whose cost grows linearly with the size: LINEAR_CASES cases of its least
// size to LINEAR_MAX limbs.  Returns 0, main's status when all agree.
int run_linear_cases(const char *routine);

// Runs the check program of the Toom product of the given number of pieces
// (by its name in check/routines.h): a few cases at each size around the
// library's thresholds, from 0 to a few thousand limbs.  Returns 0, main's
// status when all agree.
int run_toom_cases(int pieces, const char *routine);

// The routine of check/routines.h of that name; the process ends when there
// is none.
const CheckedRoutine &checked_routine(const char *name);

#endif
