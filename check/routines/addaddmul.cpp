// The checks of the fused product {ap, n}·u + {bp, n}·v (zorv/addaddmul.cpp).
// Its check program is check/main.cpp, which checks it against the
// library's mul_1 and addmul_1; these checks run it in every placement
// against the reference arithmetic, as check-addaddmul_1msb0-placements.
#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"

namespace {

constexpr Routine ADDADDMUL_1MSB0 = {
    .name = "addaddmul_1msb0",
    .library = [](const Args &a,
                  mp_ptr r) { *r = __zorvn_addaddmul_1msb0(a.dst, a.src[0], a.src[1], a.n[0], a.limb[0], a.limb[1]); },
    .reference =
        [](const Args &a, mp_ptr r) {
          *r = refmpn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]);
          *r += refmpn_addmul_1(a.dst, a.src[1], a.n[0], a.limb[1]);
        }};

// u and v below 2^63, as the routine wants them: a limb of every width and
// the edges, one bit down.
void draw_addaddmul_1msb0(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  draw_pair(rands, test, n, 0, drawn);
  add_scalar(drawn, draw_limb(rands) >> 1);
  add_scalar(drawn, draw_limb(rands) >> 1);
}

// n, u, v, op1, op2; u and v with their top bit cleared.
void decode_addaddmul_1msb0(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 1);
  const mp_limb_t u = take_limb(in) & (REFMPN_LIMB_HIGHBIT - 1);
  const mp_limb_t v = take_limb(in) & (REFMPN_LIMB_HIGHBIT - 1);
  decode_pair(in, n, decoded);
  add_scalar(decoded, u);
  add_scalar(decoded, v);
}

constexpr CheckedRoutine FAMILY[] = {
    {.name = "addaddmul_1msb0",
     .fuzz_number = 0,
     .faults = {"addaddmul_high_limb"},
     .own_program = "main.cpp",
     .sizes = linear_sizes(BOTH_SIZES, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_addaddmul_1msb0,
     .decode = decode_addaddmul_1msb0,
     .check =
         [](int32_t test, const DrawnCase &d) {
           return check_addaddmul_1msb0(test, vector_limbs(d, 0), vector_limbs(d, 1), vector_size(d, 0), d.scalars[0],
                                        d.scalars[1]);
         }},
};

}  // namespace

bool check_addaddmul_1msb0(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE((u | v) >> 63 == 0);
  const Operand operands[] = {{"op1", limbs_of(ap, n)}, {"op2", limbs_of(bp, n)}};
  const Param shown[] = {{"u = %Mx", u}, {"v = %Mx", v}};
  const Overlap overlaps[] = {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON};
  return check_case({&ADDADDMUL_1MSB0, test, operands, n, {.limb = {u, v}}, shown}, overlaps);
}

std::span<const CheckedRoutine> addaddmul_family() { return FAMILY; }
