// The checks of the division family (zorv/div.cpp): mod_1, the remainder by
// one limb, and sbpi1_bdiv_q, the 2-adic (Hensel) quotient, which is checked
// by multiplying it back.
#include <algorithm>

#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"

namespace {

// ---- mod_1 ----

constexpr Routine MOD_1 = {.name = "mod_1",
                           .library = [](const Args &a, mp_ptr r) { *r = __zorvn_mod_1(a.src[0], a.n[0], a.limb[0]); },
                           .reference = [](const Args &a, mp_ptr r) { *r = refmpn_mod_1(a.src[0], a.n[0], a.limb[0]); },
                           .has_dst = false};

// Every other divisor normalised, one in eight an edge (1 and 2 among
// them); one dividend in four with a top limb of d - 1, d or d + 1.
void draw_mod_1(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  const mp_ptr ap = draw_vector(0, n);
  mp_limb_t d = draw_limb(rands);
  if (test % 2 == 0) d |= REFMPN_LIMB_HIGHBIT;
  if (d == 0) d = 1;
  if (draw_below(rands, 4) == 0 && n > 0) ap[n - 1] = d - 1 + draw_below(rands, 3);
  add_vector(drawn, ap, n);
  add_scalar(drawn, d);
}

// n, d, ap; a divisor of zero is read as 1.
void decode_mod_1(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 0);
  const mp_limb_t d = take_limb(in);
  add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
  add_scalar(decoded, d == 0 ? 1 : d);
}

// ---- sbpi1_bdiv_q ----

// The greatest dividend of a case, so that its check, which multiplies back,
// takes 10^8 limb products at most; the sizes of the check program: 1000
// cases of dividends of 0 to 48 limbs and divisors of 1 to 32, so that the
// dividend is shorter, as long or longer.
constexpr mp_size_t QUOTIENT_GREATEST = 10000;
constexpr int32_t QUOTIENT_CASES = 1000;
constexpr mp_size_t QUOTIENT_USUAL_GREATEST = 48;
constexpr mp_size_t QUOTIENT_USUAL_DIVISOR_GREATEST = 32;

// q·{dp, dn} must give back {np, nn} modulo B^nn.
bool quotient_multiplies_back(const Args &a, mp_srcptr q) {
  const mp_size_t nn = a.n[0], dn = std::min(a.n[1], nn);
  if (nn == 0) return true;
  mp_ptr product = refmpn_malloc_limbs(nn + dn);
  refmpn_mul_basecase(product, q, nn, a.src[1], dn);
  const bool right = limbs_equal(product, a.src[0], nn);
  refmpn_free_limbs(product);
  return right;
}

constexpr Routine SBPI1_BDIV_Q = {
    .name = "sbpi1_bdiv_q",
    .dst_name = "qp",
    .library =
        [](const Args &a, mp_ptr) {
          __zorvn_sbpi1_bdiv_q(a.dst, const_cast<mp_ptr>(a.src[0]), a.n[0], a.src[1], a.n[1], a.limb[0]);
        },
    .reference = [](const Args &a, mp_ptr) { refmpn_bdiv_q(a.dst, a.src[0], a.n[0], a.src[1], a.n[1]); },
    .agrees = quotient_multiplies_back,
    .returned = 0,
    .clobbers_src0 = true};

// A divisor of 1 to nn + 1 limbs: shorter than the dividend, as long, or
// longer.
mp_size_t quotient_divisor_size(zorv_randstate_ptr rands, mp_size_t nn) {
  return 1 + static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(nn) + 1));
}

void draw_sbpi1_bdiv_q(zorv_randstate_ptr, int32_t, mp_size_t nn, mp_size_t dn, DrawnCase &drawn) {
  const mp_srcptr np = draw_vector(0, nn);
  const mp_ptr dp = draw_vector(1, dn);
  dp[0] |= 1;
  add_vector(drawn, np, nn);
  add_vector(drawn, dp, dn);
}

// nn, dn, np, dp; dp[0] is made odd.
void decode_sbpi1_bdiv_q(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t nn = take_size(in, 0);
  const mp_size_t dn = take_size(in, 1);
  const std::span<const mp_limb_t> np = take_vector(in, 0, nn, {});
  const std::span<mp_limb_t> dp = take_vector(in, 1, dn, np);
  dp[0] |= 1;
  add_vector(decoded, np.data(), nn);
  add_vector(decoded, dp.data(), dn);
}

constexpr CheckedRoutine FAMILY[] = {
    {.name = "mod_1",
     .fuzz_number = 12,
     .faults = {"mod_1_divisor_1", "mod_1_fold_short_tail"},
     .sizes = linear_sizes(ONE_SIZE, 0),
     .program = LINEAR_PROGRAM,
     .draw = draw_mod_1,
     .decode = decode_mod_1,
     .check = check_vector_and_limb_case<check_mod_1>},
    {.name = "sbpi1_bdiv_q",
     .fuzz_number = 13,
     .faults = {"sbpi1_bdiv_q_lost_borrow"},
     .sizes = {"nn, of the dividend; dn, of the divisor, drawn from 1 to nn + 1", 0, QUOTIENT_GREATEST,
               QUOTIENT_USUAL_GREATEST},
     .draw_second = quotient_divisor_size,
     .program = {.cases = QUOTIENT_CASES, .second_least = 1, .second_greatest = QUOTIENT_USUAL_DIVISOR_GREATEST},
     .draw = draw_sbpi1_bdiv_q,
     .decode = decode_sbpi1_bdiv_q,
     .check =
         [](int32_t test, const DrawnCase &d) {
           return check_sbpi1_bdiv_q(test, vector_limbs(d, 0), vector_size(d, 0), vector_limbs(d, 1),
                                     vector_size(d, 1));
         }},
};

}  // namespace

bool check_mod_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  CHECK_REQUIRE(n >= 0);
  CHECK_REQUIRE(d != 0);
  const Operand operands[] = {{"ap", limbs_of(ap, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"d = %Mx", d}};
  const Overlap overlaps[] = {APART};
  return check_case({&MOD_1, test, operands, 0, {.limb = {d, 0}}, shown}, overlaps);
}

bool check_sbpi1_bdiv_q(int32_t test, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn) {
  CHECK_REQUIRE(nn >= 0);
  CHECK_REQUIRE(dn >= 1);
  CHECK_REQUIRE(dp[0] % 2 == 1);
  const mp_limb_t dinv = refmpn_neg_binvert_limb(dp[0]);
  const Operand operands[] = {{"np", limbs_of(np, nn)}, {"dp", limbs_of(dp, dn)}};
  const Param shown[] = {
      {"nn = %Mu", static_cast<mp_limb_t>(nn)}, {"dn = %Mu", static_cast<mp_limb_t>(dn)}, {"dinv = %Mx", dinv}};
  const Overlap overlaps[] = {APART, {0, 0}};
  return check_case({&SBPI1_BDIV_Q, test, operands, nn, {.limb = {dinv, 0}}, shown}, overlaps);
}

std::span<const CheckedRoutine> div_family() { return FAMILY; }
