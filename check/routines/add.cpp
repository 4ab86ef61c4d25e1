// The checks of the addition family (zorv/add.cpp): add_n, sub_n, add_1,
// sub_1, cmp, zero_p and copyi.  Vectors come in long runs of ones and zeros
// (draw_vector), which carry sums and borrows far up.
#include <algorithm>

#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"

namespace {

// ---- add_n and sub_n: rp on either source, both sources one vector ----

constexpr Routine ADD_N = {
    .name = "add_n",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_add_n(a.dst, a.src[0], a.src[1], a.n[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_add_n(a.dst, a.src[0], a.src[1], a.n[0]); }};
// The lambda puts the returned borrow in *r and the difference in a.dst. Library and reference
// take the same Args, so the engine can run either one and compare both results.
constexpr Routine SUB_N = {
    .name = "sub_n",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_sub_n(a.dst, a.src[0], a.src[1], a.n[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_sub_n(a.dst, a.src[0], a.src[1], a.n[0]); }};

// Serves add_n and sub_n alike, since they differ only in the Routine handed in. The caller
// promises n readable limbs at both s1 and s2.
bool check_carry_chain(const Routine &routine, int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", limbs_of(s1, n)}, {"s2", limbs_of(s2, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  // A pair is the index of a source and an offset in limbs: {0, 0} puts rp exactly on s1 and {1,
  // 0} exactly on s2. Partial overlaps are not listed here. The SHARED placements use one vector
  // for both sources.
  const Overlap overlaps[] = {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON};
  // The n after the operands is the length of the destination. The empty braces leave the limb and
  // count arguments at their defaults, as these routines read neither.
  return check_case({&routine, test, operands, n, {}, shown}, overlaps);
}

// ---- add_1 and sub_1: rp on the vector ----

constexpr Routine ADD_1 = {
    .name = "add_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_add_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_add_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};
constexpr Routine SUB_1 = {
    .name = "sub_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_sub_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_sub_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};

// The shared body of add_1 and sub_1. The limb s2 travels in a.limb[0], the slot that the lambdas
// of ADD_1 and SUB_1 read.
bool check_vector_and_limb(const Routine &routine, int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", limbs_of(s1, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"s2 = %Mx", s2}};
  const Overlap overlaps[] = {APART, {0, 0}};
  return check_case({&routine, test, operands, n, {.limb = {s2, 0}}, shown}, overlaps);
}

// The limb must be the first scalar added, because check_vector_and_limb_case passes scalars[0] on
// as s2. The unnamed parameters are there only to fit the signature that the descriptors share.
void draw_vector_and_limb(zorv_randstate_ptr rands, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  add_vector(drawn, draw_vector(0, n), n);
  add_scalar(drawn, draw_limb(rands));
}

// n, s2, s1.
void decode_vector_and_limb(FuzzInput &in, DrawnCase &decoded) {
  // The least size is 1 here, matching the requirement n >= 1 in check_vector_and_limb.
  const mp_size_t n = take_size(in, 1);
  // The limb is read before the vector, and the order of these calls is the input format: swapping
  // them would turn an existing input into another case.
  const mp_limb_t s2 = take_limb(in);
  add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
  add_scalar(decoded, s2);
}

// ---- cmp and zero_p: nothing written, a sign or a truth value returned ----

// A sign as a limb: 1, 0, or 2^64 - 1 for a negative one.
mp_limb_t sign_limb(int value) { return static_cast<mp_limb_t>(static_cast<int64_t>((value > 0) - (value < 0))); }

// Both results pass through sign_limb because a comparison promises a sign and not a magnitude: 5
// from one side and 1 from the other both become 1. The reference is the variant that allows n =
// 0, a size that cmp is drawn with.
constexpr Routine CMP = {
    .name = "cmp",
    .library = [](const Args &a, mp_ptr r) { *r = sign_limb(__zorvn_cmp(a.src[0], a.src[1], a.n[0])); },
    .reference = [](const Args &a, mp_ptr r) { *r = sign_limb(refmpn_cmp_allowzero(a.src[0], a.src[1], a.n[0])); },
    .has_dst = false};
// The test against 0 turns any nonzero truth value into 1, so that a library result of 4 would
// still agree with a reference result of 1.
constexpr Routine ZERO_P = {.name = "zero_p",
                            .library = [](const Args &a, mp_ptr r) { *r = __zorvn_zero_p(a.src[0], a.n[0]) != 0; },
                            .reference = [](const Args &a, mp_ptr r) { *r = refmpn_zero_p(a.src[0], a.n[0]) != 0; },
                            .has_dst = false};

// Vectors that are equal, that differ in one limb anywhere (by one bit or
// by a whole limb), or that are drawn apart.
void draw_cmp(zorv_randstate_ptr rands, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  const mp_srcptr x = draw_vector(0, n);
  const mp_ptr y = draw_vector(1, n);
  // Kind 0 leaves the vectors equal, 1 flips one bit, 2 replaces one limb and 3 keeps y as drawn.
  // Three cases in four thus share almost all limbs, which makes the comparison run far before it
  // can decide.
  const uint32_t kind = draw_below(rands, 4);
  if (kind < 3) {
    for (mp_size_t i = 0; i < n; i++) y[i] = x[i];
    if (kind > 0 && n > 0) {
      // The index lies in 0 to n - 1. The test of n > 0 above keeps the bound from being zero.
      const mp_size_t index = static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(n)));
      // The shift binds tighter than the exclusive or, so a single bit is flipped and the limb
      // surely changes: 5 with bit 1 flipped is 7. The limb drawn for kind 2 may happen to equal
      // the old one, which leaves the vectors equal.
      y[index] = kind == 1 ? x[index] ^ mp_limb_t { 1 } << draw_below(rands, 64) : draw_limb(rands);
    }
  }
  add_vector(drawn, x, n);
  add_vector(drawn, y, n);
}

// Vectors that are zero, that have one nonzero limb anywhere, or that are
// drawn in runs.
void draw_zero_p(zorv_randstate_ptr rands, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  const mp_ptr p = draw_vector(0, n);
  // Kind 0 gives all zeros, 1 gives one nonzero limb, and 2 keeps the runs already drawn into p.
  const uint32_t kind = draw_below(rands, 3);
  if (kind < 2) {
    for (mp_size_t i = 0; i < n; i++) p[i] = 0;
    // Setting the lowest bit keeps the limb nonzero even when 0 is drawn: 0 becomes 1 and 8
    // becomes 9. With n = 0 there is no limb to set, and the empty vector stands.
    if (kind == 1 && n > 0) p[draw_below(rands, static_cast<uint32_t>(n))] = draw_limb(rands) | 1;
  }
  add_vector(drawn, p, n);
}

// ---- copyi: rp on or below sp ----

constexpr Routine COPYI = {.name = "copyi",
                           .library = [](const Args &a, mp_ptr) { __zorvn_copyi(a.dst, a.src[0], a.n[0]); },
                           .reference = [](const Args &a, mp_ptr) { refmpn_copyi(a.dst, a.src[0], a.n[0]); },
                           .returned = 0};

// rp below sp by 1 to n limbs.
void draw_copyi(zorv_randstate_ptr rands, int32_t, mp_size_t n, mp_size_t, DrawnCase &drawn) {
  add_vector(drawn, draw_vector(0, n), n);
  // For n = 0 the bound becomes 1, so the distance is 1, the one value that check_copyi accepts
  // there. For n = 5 it is 1 to 5.
  add_scalar(drawn, 1 + draw_below(rands, static_cast<uint32_t>(std::max(n, 1))));
}

// n, distance, sp.
void decode_copyi(FuzzInput &in, DrawnCase &decoded) {
  const mp_size_t n = take_size(in, 0);
  // The distance depends on n, so the size has to be read first.
  const mp_size_t distance = take_distance(in, n);
  add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
  // Scalars are kept as unsigned 64-bit values; the check lambda of copyi casts this one back to
  // mp_size_t.
  add_scalar(decoded, static_cast<uint64_t>(distance));
}

// The descriptors, by their fuzz number (check/routines.h).  Fields: n, then
// for add_n, sub_n and cmp s1 and s2; for add_1 and sub_1 s2 and s1; for
// zero_p p; for copyi distance and sp.
constexpr CheckedRoutine FAMILY[] = {
    {.name = "add_n",
     .fuzz_number = 1,
     .faults = {"add_n_carry_through_ones", "add_n_same_vector_doubling", "add_n_s1_at_8_mod_16", "add_n_tail_carry",
                "add_n_s1_8_s2_16_rp_24_mod_32"},
     .sizes = linear_sizes(BOTH_SIZES, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_pair,
     .decode = [](FuzzInput &in, DrawnCase &decoded) { decode_pair(in, take_size(in, 1), decoded); },
     .check = check_pair_case<check_add_n>},
    {.name = "sub_n",
     .fuzz_number = 2,
     .faults = {"sub_n_borrow_through_equal", "sub_n_reads_past_end", "sub_n_s2_16_rp_24_mod_32"},
     .sizes = linear_sizes(BOTH_SIZES, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_pair,
     .decode = [](FuzzInput &in, DrawnCase &decoded) { decode_pair(in, take_size(in, 1), decoded); },
     .check = check_pair_case<check_sub_n>},
    {.name = "add_1",
     .fuzz_number = 3,
     .faults = {"add_1_short_carry"},
     .sizes = linear_sizes(ONE_SIZE, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_vector_and_limb,
     .decode = decode_vector_and_limb,
     .check = check_vector_and_limb_case<check_add_1>},
    {.name = "sub_1",
     .fuzz_number = 4,
     .faults = {"sub_1_short_borrow", "sub_1_ones_held_at_top"},
     .sizes = linear_sizes(ONE_SIZE, 1),
     .program = LINEAR_PROGRAM,
     .draw = draw_vector_and_limb,
     .decode = decode_vector_and_limb,
     .check = check_vector_and_limb_case<check_sub_1>},
    {.name = "cmp",
     .fuzz_number = 9,
     .faults = {"cmp_lowest_limb"},
     .sizes = linear_sizes(BOTH_SIZES, 0),
     .program = LINEAR_PROGRAM,
     .draw = draw_cmp,
     .decode = [](FuzzInput &in, DrawnCase &decoded) { decode_pair(in, take_size(in, 0), decoded); },
     .check = check_pair_case<check_cmp>},
    {.name = "zero_p",
     .fuzz_number = 10,
     .faults = {"zero_p_top_limb"},
     .sizes = linear_sizes(ONE_SIZE, 0),
     .program = LINEAR_PROGRAM,
     .draw = draw_zero_p,
     .decode =
         [](FuzzInput &in, DrawnCase &decoded) {
           const mp_size_t n = take_size(in, 0);
           add_vector(decoded, take_vector(in, 0, n, {}).data(), n);
         },
     .check = [](int32_t test,
                 const DrawnCase &d) { return check_zero_p(test, vector_limbs(d, 0), vector_size(d, 0)); }},
    {.name = "copyi",
     .fuzz_number = 11,
     .faults = {"copyi_size_45"},
     .sizes = linear_sizes(ONE_SIZE, 0),
     .program = LINEAR_PROGRAM,
     .draw = draw_copyi,
     .decode = decode_copyi,
     .check =
         [](int32_t test, const DrawnCase &d) {
           // Scalar 0 is the distance, as both draw_copyi and decode_copyi store it.
           return check_copyi(test, vector_limbs(d, 0), vector_size(d, 0), static_cast<mp_size_t>(d.scalars[0]));
         }},
};

}  // namespace

// The public checks stand outside the unnamed namespace. Their declarations come from the headers,
// which is why FAMILY can name them above their definitions.
bool check_add_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return check_carry_chain(ADD_N, test, s1, s2, n);
}
bool check_sub_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return check_carry_chain(SUB_N, test, s1, s2, n);
}

// The order n, then s2, is that of VectorAndLimbCheck, which lets this function be a template
// argument in FAMILY.
bool check_add_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  return check_vector_and_limb(ADD_1, test, s1, n, s2);
}
bool check_sub_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  return check_vector_and_limb(SUB_1, test, s1, n, s2);
}

bool check_cmp(int32_t test, mp_srcptr x, mp_srcptr y, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"x", limbs_of(x, n)}, {"y", limbs_of(y, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  const Overlap overlaps[] = {APART, SHARED_APART};
  // The destination length is 0, in step with has_dst = false in CMP: only the returned sign is
  // there to compare.
  return check_case({&CMP, test, operands, 0, {}, shown}, overlaps);
}

bool check_zero_p(int32_t test, mp_srcptr p, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"p", limbs_of(p, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  // With one source and no destination, there is nothing to overlap.
  const Overlap overlaps[] = {APART};
  return check_case({&ZERO_P, test, operands, 0, {}, shown}, overlaps);
}

bool check_copyi(int32_t test, mp_srcptr sp, mp_size_t n, mp_size_t distance) {
  CHECK_REQUIRE(n >= 0);
  // With n = 0 the upper bound is still 1, so an empty copy has a valid distance.
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", limbs_of(sp, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  // The negative offset puts rp below sp. With n = 8 and distance 3, limb i is written to sp[i -
  // 3], which an upward copy has already read or never needs. An rp above sp would overwrite limbs
  // still to be read.
  const Overlap overlaps[] = {APART, {0, 0}, {0, -distance}};
  return check_case({&COPYI, test, operands, n, {}, shown}, overlaps);
}

// FAMILY has static storage, so the span stays valid for the whole run, and its length follows the
// array when a descriptor is added.
std::span<const CheckedRoutine> add_family() { return FAMILY; }
