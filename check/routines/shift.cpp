// The checks of the shifts (zorv/shift.cpp): lshift and rshift by every
// count, rp on sp and above (lshift) or below (rshift) it.
#include <algorithm>

#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"

namespace {

constexpr Routine LSHIFT = {
    .name = "lshift",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_lshift(a.dst, a.src[0], a.n[0], a.cnt); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_lshift(a.dst, a.src[0], a.n[0], a.cnt); }};
constexpr Routine RSHIFT = {
    .name = "rshift",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_rshift(a.dst, a.src[0], a.n[0], a.cnt); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_rshift(a.dst, a.src[0], a.n[0], a.cnt); }};

// The counts that a shift takes.
constexpr uint32_t MAX_COUNT = 63;

// A shift by cnt, rp on sp and offset by distance limbs in the direction
// (-1 below, +1 above) that the routine allows.
bool check_shift(const Routine &routine, int direction, int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt,
                 mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(cnt >= 1 && cnt <= 63);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", limbs_of(sp, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"cnt = %Mu", cnt}};
  const Overlap overlaps[] = {APART, {0, 0}, {0, direction * distance}};
  return check_case({&routine, test, operands, n, {.cnt = cnt}, shown}, overlaps);
}

// Every count from 1 to 63 in turn, and rp above (lshift) or below (rshift)
// sp by 1 to n limbs.
void draw_shift(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  add_vector(drawn, draw_vector(0, n), n);
  add_scalar(drawn, 1 + static_cast<uint32_t>(test) % MAX_COUNT);
  add_scalar(drawn, 1 + draw_below(rands, static_cast<uint32_t>(n)));
}

// n, cnt, distance, sp.
void decode_shift(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 1);
  const uint32_t cnt = take_count(in);
  const mp_size_t distance = take_distance(in, n);
  add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
  add_scalar(decoded, cnt);
  add_scalar(decoded, static_cast<uint64_t>(distance));
}

using ShiftCheck = bool (*)(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance);

template <ShiftCheck check>
bool check_shift_case(int32_t test, const DrawnCase &drawn) {
  return check(test, vector_limbs(drawn, 0), vector_size(drawn, 0), static_cast<uint32_t>(drawn.scalars[0]),
               static_cast<mp_size_t>(drawn.scalars[1]));
}

constexpr CheckedRoutine FAMILY[] = {
    {.name = "lshift",
     .fuzz_number = 7,
     .faults = {"lshift_count_63", "lshift_reads_before_start"},
     .sizes = linear_sizes(ONE_SIZE, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_shift,
     .decode = decode_shift,
     .check = check_shift_case<check_lshift>},
    {.name = "rshift",
     .fuzz_number = 8,
     .faults = {"rshift_count_1"},
     .sizes = linear_sizes(ONE_SIZE, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_shift,
     .decode = decode_shift,
     .check = check_shift_case<check_rshift>},
};

}  // namespace

bool check_lshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  return check_shift(LSHIFT, +1, test, sp, n, cnt, distance);
}
bool check_rshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  return check_shift(RSHIFT, -1, test, sp, n, cnt, distance);
}

std::span<const CheckedRoutine> shift_family() { return FAMILY; }
