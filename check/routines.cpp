// The table of checked routines and the draws of their cases.  Vectors come
// in long runs of ones and zeros (draw_vector), which carry sums, borrows
// and products far up; limbs of every width and the edges (draw_limb).
#include "check/routines.h"

#include <algorithm>
#include <iterator>

#include "check/draws.h"
#include "check/limb_checks.h"

namespace {

// The greatest sizes that a case may take, so that one case takes seconds
// at most: vectors of 8 MB for the routines of linear cost; for the
// quotient, whose check multiplies back, 10^8 limb products; for the Toom
// products 10^9, as many as the schoolbook product that the dump of a wrong
// one shows takes.
constexpr mp_size_t LINEAR_GREATEST = 1000000;
constexpr mp_size_t QUOTIENT_GREATEST = 10000;
constexpr mp_size_t TOOM_GREATEST = 30000;
constexpr mp_size_t TOOM_USUAL_GREATEST = 3000;
// The sizes that check-sbpi1_bdiv_q draws: dividends shorter than the
// divisor, as long and longer.
constexpr mp_size_t QUOTIENT_USUAL_GREATEST = 48;

// Two sources of one size, as add_n and sub_n take.
template <bool (*check)(int32_t, mp_srcptr, mp_srcptr, mp_size_t)>
bool pair_case(zorv_randstate_ptr, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr s1 = draw_vector(0, n);
  const mp_srcptr s2 = draw_vector(1, n);
  return check(test, s1, s2, n);
}

// A vector and a limb, as add_1 and sub_1 take.
template <bool (*check)(int32_t, mp_srcptr, mp_size_t, mp_limb_t)>
bool vector_and_limb_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr s1 = draw_vector(0, n);
  return check(test, s1, n, draw_limb(rands));
}

// u and v below 2^63, as the routine wants them: a limb of every width and
// the edges, one bit down.
bool addaddmul_1msb0_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr ap = draw_vector(0, n);
  const mp_srcptr bp = draw_vector(1, n);
  const mp_limb_t u = draw_limb(rands) >> 1;
  return check_addaddmul_1msb0(test, ap, bp, n, u, draw_limb(rands) >> 1);
}

// rp below ap by 1 to n limbs.
bool mul_1_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr ap = draw_vector(0, n);
  const mp_limb_t u = draw_limb(rands);
  return check_mul_1(test, ap, n, u, 1 + static_cast<mp_size_t>(draw_below(rands, n)));
}

bool addmul_1_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr rp = draw_vector(0, n);
  const mp_srcptr bp = draw_vector(1, n);
  return check_addmul_1(test, rp, bp, n, draw_limb(rands));
}

// Every count from 1 to 63 in turn, and rp above (lshift) or below (rshift)
// sp by 1 to n limbs.
template <bool (*check)(int32_t, mp_srcptr, mp_size_t, uint32_t, mp_size_t)>
bool shift_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr sp = draw_vector(0, n);
  return check(test, sp, n, 1 + test % 63, 1 + static_cast<mp_size_t>(draw_below(rands, n)));
}

// Vectors that are equal, that differ in one limb anywhere (by one bit or
// by a whole limb), or that are drawn apart.
bool cmp_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr x = draw_vector(0, n);
  const mp_ptr y = draw_vector(1, n);
  const uint32_t kind = draw_below(rands, 4);
  if (kind < 3) {
    for (mp_size_t i = 0; i < n; i++) y[i] = x[i];
    if (kind > 0 && n > 0) {
      const mp_size_t index = static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(n)));
      y[index] = kind == 1 ? x[index] ^ mp_limb_t { 1 } << draw_below(rands, 64) : draw_limb(rands);
    }
  }
  return check_cmp(test, x, y, n);
}

// Vectors that are zero, that have one nonzero limb anywhere, or that are
// drawn in runs.
bool zero_p_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_ptr p = draw_vector(0, n);
  const uint32_t kind = draw_below(rands, 3);
  if (kind < 2) {
    for (mp_size_t i = 0; i < n; i++) p[i] = 0;
    if (kind == 1 && n > 0) p[draw_below(rands, static_cast<uint32_t>(n))] = draw_limb(rands) | 1;
  }
  return check_zero_p(test, p, n);
}

// rp below sp by 1 to n limbs.
bool copyi_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr sp = draw_vector(0, n);
  return check_copyi(test, sp, n, 1 + static_cast<mp_size_t>(draw_below(rands, std::max(n, 1))));
}

// Every other divisor normalised, one in eight an edge (1 and 2 among
// them); one dividend in four with a top limb of d - 1, d or d + 1.
bool mod_1_case(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t) {
  const mp_ptr ap = draw_vector(0, n);
  mp_limb_t d = draw_limb(rands);
  if (test % 2 == 0) d |= mp_limb_t{1} << 63;
  if (d == 0) d = 1;
  if (draw_below(rands, 4) == 0 && n > 0) ap[n - 1] = d - 1 + draw_below(rands, 3);
  return check_mod_1(test, ap, n, d);
}

// A divisor of 1 to nn + 1 limbs: shorter than the dividend, as long, or
// longer.
mp_size_t quotient_divisor_size(zorv_randstate_ptr rands, mp_size_t nn) {
  return 1 + static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(nn) + 1));
}

bool sbpi1_bdiv_q_case(zorv_randstate_ptr, int32_t test, mp_size_t nn, mp_size_t dn) {
  const mp_srcptr np = draw_vector(0, nn);
  const mp_ptr dp = draw_vector(1, dn);
  dp[0] |= 1;
  return check_sbpi1_bdiv_q(test, np, nn, dp, dn);
}

template <bool (*check)(int32_t, mp_srcptr, mp_srcptr, mp_size_t)>
bool toom_case(zorv_randstate_ptr, int32_t test, mp_size_t n, mp_size_t) {
  const mp_srcptr ap = draw_vector(0, n);
  const mp_srcptr bp = draw_vector(1, n);
  return check(test, ap, bp, n);
}

constexpr const char *ONE_SIZE = "n";
constexpr const char *BOTH_SIZES = "n, of both operands";
constexpr const char *DIVIDEND_SIZE = "nn, of the dividend; dn, of the divisor, drawn from 1 to nn + 1";

constexpr CheckedRoutine ROUTINES[] = {
    {"addaddmul_1msb0", BOTH_SIZES, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, addaddmul_1msb0_case},
    {"add_n", BOTH_SIZES, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, pair_case<check_add_n>},
    {"sub_n", BOTH_SIZES, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, pair_case<check_sub_n>},
    {"add_1", ONE_SIZE, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, vector_and_limb_case<check_add_1>},
    {"sub_1", ONE_SIZE, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, vector_and_limb_case<check_sub_1>},
    {"mul_1", ONE_SIZE, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, mul_1_case},
    {"addmul_1", BOTH_SIZES, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, addmul_1_case},
    {"lshift", ONE_SIZE, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, shift_case<check_lshift>},
    {"rshift", ONE_SIZE, 1, LINEAR_GREATEST, LINEAR_MAX, nullptr, shift_case<check_rshift>},
    {"cmp", BOTH_SIZES, 0, LINEAR_GREATEST, LINEAR_MAX, nullptr, cmp_case},
    {"zero_p", ONE_SIZE, 0, LINEAR_GREATEST, LINEAR_MAX, nullptr, zero_p_case},
    {"copyi", ONE_SIZE, 0, LINEAR_GREATEST, LINEAR_MAX, nullptr, copyi_case},
    {"mod_1", ONE_SIZE, 0, LINEAR_GREATEST, LINEAR_MAX, nullptr, mod_1_case},
    {"sbpi1_bdiv_q", DIVIDEND_SIZE, 0, QUOTIENT_GREATEST, QUOTIENT_USUAL_GREATEST, quotient_divisor_size,
     sbpi1_bdiv_q_case},
    {"toom22_mul", BOTH_SIZES, 0, TOOM_GREATEST, TOOM_USUAL_GREATEST, nullptr, toom_case<check_toom22_mul>},
    {"toom33_mul", BOTH_SIZES, 0, TOOM_GREATEST, TOOM_USUAL_GREATEST, nullptr, toom_case<check_toom33_mul>},
    {"toom44_mul", BOTH_SIZES, 0, TOOM_GREATEST, TOOM_USUAL_GREATEST, nullptr, toom_case<check_toom44_mul>},
    {"toom6h_mul", BOTH_SIZES, 0, TOOM_GREATEST, TOOM_USUAL_GREATEST, nullptr, toom_case<check_toom6h_mul>},
};

}  // namespace

std::span<const CheckedRoutine> checked_routines() { return ROUTINES; }

const CheckedRoutine *find_checked_routine(std::string_view name) {
  const auto found = std::find_if(std::begin(ROUTINES), std::end(ROUTINES),
                                  [&](const CheckedRoutine &routine) { return name == routine.name; });
  return found == std::end(ROUTINES) ? nullptr : found;
}
