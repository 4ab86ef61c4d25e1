// The checks of the products by one limb (zorv/mul.cpp): mul_1 and
// addmul_1, with multipliers of every width and the edges (draw_limb).
#include <algorithm>

#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"

namespace {

// The low n limbs of the product go to a.dst and the limb carried out of the top to *r.
constexpr Routine MUL_1 = {
    .name = "mul_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};
// The product is added to what a.dst already holds, so reads_dst marks the destination as an input
// too.
constexpr Routine ADDMUL_1 = {
    .name = "addmul_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_addmul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_addmul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reads_dst = true};

// rp below ap by 1 to n limbs.
void draw_mul_1(zorv_randstate_ptr rands, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  add_vector(drawn, draw_vector(0, n), n);
  add_scalar(drawn, draw_limb(rands));
  // The bound needs no guard against zero, since the descriptor of mul_1 starts its sizes at 1.
  // The distance must stay the second scalar, after u, for the check lambda.
  add_scalar(drawn, 1 + draw_below(rands, static_cast<uint32_t>(n)));
}

// n, u, distance, ap.
void decode_mul_1(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t u = take_limb(in);
  // Read after n, which limits it, and before the limbs of ap.
  const mp_size_t distance = take_distance(in, n);
  add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
  add_scalar(decoded, u);
  add_scalar(decoded, static_cast<uint64_t>(distance));
}

// Vector 0 becomes the starting content of rp and vector 1 becomes bp.
void draw_addmul_1(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  draw_pair(rands, test, n, 0, drawn);
  add_scalar(drawn, draw_limb(rands));
}

// n, v, rp, bp.
void decode_addmul_1(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t v = take_limb(in);
  // The second vector may repeat the first, so an input can give bp the same limbs as rp.
  decode_pair(in, n, decoded);
  add_scalar(decoded, v);
}

constexpr CheckedRoutine FAMILY[] = {
    {.name = "mul_1",
     .fuzz_number = 5,
     .faults = {"mul_1_all_ones"},
     .sizes = linear_sizes(ONE_SIZE, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_mul_1,
     .decode = decode_mul_1,
     .check =
         [](int32_t test, const DrawnCase &d) {
           return check_mul_1(test, vector_limbs(d, 0), vector_size(d, 0), d.scalars[0],
                              static_cast<mp_size_t>(d.scalars[1]));
         }},
    {.name = "addmul_1",
     .fuzz_number = 6,
     .faults = {"addmul_1_carry_past_ones", "addmul_1_reads_dst_past_end", "addmul_1_rp_8_bp_16_mod_32"},
     .sizes = linear_sizes(BOTH_SIZES, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_addmul_1,
     .decode = decode_addmul_1,
     .check =
         [](int32_t test, const DrawnCase &d) {
           return check_addmul_1(test, vector_limbs(d, 0), vector_limbs(d, 1), vector_size(d, 0), d.scalars[0]);
         }},
};

}  // namespace

bool check_mul_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t u, mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"ap", limbs_of(ap, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"u = %Mx", u}};
  // With rp below ap by 1, limb i of the product lands on ap[i - 1], which a pass from the low end
  // has already read.
  const Overlap overlaps[] = {APART, {0, 0}, {0, -distance}};
  return check_case({&MUL_1, test, operands, n, {.limb = {u, 0}}, shown}, overlaps);
}

bool check_addmul_1(int32_t test, mp_srcptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  // rp is an operand because its starting limbs enter the sum. The lambdas of ADDMUL_1 take bp as
  // a.src[0].
  const Operand operands[] = {{"rp", limbs_of(rp, n)}, {"bp", limbs_of(bp, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"v = %Mx", v}};
  // {0, 0} puts rp exactly on bp, so a vector gains v times itself: a single limb 5 with v = 2
  // becomes 15. Offset overlaps are not among the placements.
  const Overlap overlaps[] = {APART, {0, 0}};
  return check_case({&ADDMUL_1, test, operands, n, {.limb = {v, 0}}, shown}, overlaps);
}

std::span<const CheckedRoutine> mul_family() { return FAMILY; }
