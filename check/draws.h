// The draws of the checks' cases and the case loop of a check program.
// Every draw comes from the random state it is given (the global one that
// RANDS yields in a check program, which __zorvn_random2 draws from too) in
// the order of the calls, so that ZORV_CHECK_RANDOMIZE chooses the cases and
// reproduces them.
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

// Runs the check program of routine: tests_start, then the cases that its
// descriptor's program asks for, each drawn from the global random state
// and handed to on_case (the routine's check, or a recorder of the cases).
// Returns 0, main's status when all agree.
int run_check_program(const CheckedRoutine &routine,
                      bool (*on_case)(const CheckedRoutine &routine, int32_t test, const DrawnCase &drawn));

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

// The storage of a case's vectors: room for n + 1 limbs in the vector
// numbered slot (0, 1 or 2), which holds them until that slot is taken
// again.
mp_ptr case_vector(int slot, mp_size_t n);
// n limbs in long runs of ones and zeros in the storage numbered slot.
mp_ptr draw_vector(int slot, mp_size_t n);

#endif
