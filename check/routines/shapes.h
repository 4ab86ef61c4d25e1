// What the families of checked routines share: the sizes of the routines of
// linear cost, and the draw, decoding and check call of the shapes of case
// that routines of several families take.
#ifndef CHECK_ROUTINES_SHAPES_H
#define CHECK_ROUTINES_SHAPES_H

#include "check/decode.h"
#include "check/draws.h"
#include "check/limb_checks.h"
#include "check/routines.h"

// The greatest size of a case of a routine of linear cost, so that one
// case takes a second at most: vectors of 8 MB.
constexpr mp_size_t LINEAR_GREATEST = 1000000;

// The sizes and the check program of a routine of linear cost (check/draws.h:
// LINEAR_CASES cases of least to LINEAR_MAX limbs); about is "n" for one
// vector or "n, of both operands".
constexpr Sizes linear_sizes(const char *about, mp_size_t least) { return {about, least, LINEAR_GREATEST, LINEAR_MAX}; }
constexpr Program LINEAR_PROGRAM = {.cases = LINEAR_CASES};
constexpr const char *ONE_SIZE = "n";
constexpr const char *BOTH_SIZES = "n, of both operands";

// Two vectors of one size, as add_n, sub_n, cmp and the Toom products take.
using PairCheck = bool (*)(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n);

inline void draw_pair(zorv_randstate_ptr, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  add_vector(drawn, draw_vector(0, n), n);
  add_vector(drawn, draw_vector(1, n), n);
}

// The second vector decoded after the first, which it may repeat.
inline void decode_pair(FuzzInput &in, mp_size_t n, DrawnCase &decoded) {
  const std::span<const mp_limb_t> first = take_vector(in, 0, n, {});
  const std::span<const mp_limb_t> second = take_vector(in, 1, n, first);
  add_vector(decoded, first.data(), n);
  add_vector(decoded, second.data(), n);
}

template <PairCheck check>
bool check_pair_case(int32_t test, const DrawnCase &drawn) {
  return check(test, vector_limbs(drawn, 0), vector_limbs(drawn, 1), vector_size(drawn, 0));
}

// A vector and one limb, as add_1 and sub_1 take.
using VectorAndLimbCheck = bool (*)(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2);

template <VectorAndLimbCheck check>
bool check_vector_and_limb_case(int32_t test, const DrawnCase &drawn) {
  return check(test, vector_limbs(drawn, 0), vector_size(drawn, 0), drawn.scalars[0]);
}

// A vector and a distance for the destination below or above it, as the
// shifts and copyi take; after it, a count for the shifts.
inline mp_size_t distance_scalar(const DrawnCase &drawn, int i) { return static_cast<mp_size_t>(drawn.scalars[i]); }

#endif
