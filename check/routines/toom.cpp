// The checks of the Toom products (zorv/toom.cpp): toom22_mul, toom33_mul,
// toom44_mul and toom6h_mul of two operands of n limbs, at every size up to
// 48 and at the sizes around the library's thresholds.
#include <algorithm>

#include "check/engine.h"
#include "check/routines/shapes.h"
#include "refmpn/refmpn.h"
#include "zorv/tuning.h"

namespace {

// The greatest size of a case: 10^9 limb products, as many as the
// schoolbook product that the dump of a wrong one shows takes; and the
// greatest of the sizes that zorv-check takes when given none.
constexpr Sizes TOOM_SIZES = {BOTH_SIZES, 0, 30000, 3000};

void schoolbook_product(const Args &a, mp_ptr) {
  if (a.n[0] > 0) refmpn_mul_basecase(a.dst, a.src[0], a.n[0], a.src[1], a.n[0]);
}

bool product_agrees(const Args &a, mp_srcptr product) {
  const mp_size_t n = a.n[0];
  if (n > CHECK_TOOM_EXACT) return refmpn_mul_n_residues_p(product, a.src[0], a.src[1], n);
  mp_ptr ref = refmpn_malloc_limbs(2 * n);
  schoolbook_product({.dst = ref, .src = {a.src[0], a.src[1]}, .n = {n, n}}, nullptr);
  const bool right = limbs_equal(product, ref, 2 * n);
  refmpn_free_limbs(ref);
  return right;
}

constexpr Routine toom_routine(const char *name, Call library) {
  return {.name = name,
          .dst_name = "pp",
          .library = library,
          .reference = schoolbook_product,
          .agrees = product_agrees,
          .returned = 0};
}

constexpr Routine TOOM22_MUL = toom_routine("toom22_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom22_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM33_MUL = toom_routine("toom33_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom33_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM44_MUL = toom_routine("toom44_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom44_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM6H_MUL = toom_routine("toom6h_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom6h_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});

bool check_toom(const Routine &routine, int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"ap", limbs_of(ap, n)}, {"bp", limbs_of(bp, n)}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  const Overlap overlaps[] = {APART, SHARED_APART};
  return check_case({&routine, test, operands, 2 * n, {}, shown}, overlaps);
}

// The sizes of the check program of the Toom product of the given number
// of pieces, in order.  The library multiplies a piece of s limbs, and an
// evaluated piece of s + 1, by schoolbook rows below KARATSUBA_THRESHOLD
// limbs, by Karatsuba below TOOM6_THRESHOLD and by the 6-way splitting above
// (zorv/tuning.h); a routine splits n limbs into pieces of ceil(n / pieces),
// and not at all up to (pieces - 1)^2.  So: every size up to EVERY_SIZE_UP_TO;
// for each piece size s around the two thresholds the sizes whose top piece
// is whole and whose top piece is one limb; ONE_LONG_SIZE; and, up to
// SPLIT_IN_SIX_UP_TO limbs, the sizes whose pieces are split in six into
// pieces of TOOM6_THRESHOLD - 1 and TOOM6_THRESHOLD limbs.
constexpr mp_size_t EVERY_SIZE_UP_TO = 48;
constexpr mp_size_t ONE_LONG_SIZE = 3000;
constexpr mp_size_t SPLIT_IN_SIX_UP_TO = 4500;

template <int pieces>
std::vector<mp_size_t> toom_sizes() {
  using zorv::KARATSUBA_THRESHOLD, zorv::TOOM6_THRESHOLD;
  std::vector<mp_size_t> sizes;
  for (mp_size_t n = 0; n <= EVERY_SIZE_UP_TO; n++) sizes.push_back(n);
  for (const mp_size_t threshold : {KARATSUBA_THRESHOLD, TOOM6_THRESHOLD}) {
    for (mp_size_t s = threshold - 2; s <= threshold + 1; s++) {
      sizes.push_back(pieces * s);
      sizes.push_back(pieces * (s - 1) + 1);
    }
  }
  sizes.push_back(ONE_LONG_SIZE);
  for (const mp_size_t s : {6 * (TOOM6_THRESHOLD - 1) - 5, 6 * TOOM6_THRESHOLD - 5})
    if (pieces * s <= SPLIT_IN_SIX_UP_TO) sizes.push_back(pieces * s);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

// A piece size and how far the top piece falls short of it (check/decode.h),
// then ap and bp.
template <int pieces>
void decode_toom(FuzzInput &in, DrawnCase &decoded) {
  decode_pair(in, take_toom_size(in, pieces), decoded);
}

constexpr CheckedRoutine FAMILY[] = {
    {.name = "toom22_mul",
     .fuzz_number = 14,
     .faults = {"toom22_mul_size_44", "mul_basecase_sum_top_carry"},
     .sizes = TOOM_SIZES,
     .program = {.sizes = toom_sizes<2>},
     .draw = draw_pair,
     .decode = decode_toom<2>,
     .check = check_pair_case<check_toom22_mul>},
    {.name = "toom33_mul",
     .fuzz_number = 15,
     .faults = {"toom33_mul_size_5"},
     .sizes = TOOM_SIZES,
     .program = {.sizes = toom_sizes<3>},
     .draw = draw_pair,
     .decode = decode_toom<3>,
     .check = check_pair_case<check_toom33_mul>},
    {.name = "toom44_mul",
     .fuzz_number = 16,
     .faults = {"toom44_mul_size_10"},
     .sizes = TOOM_SIZES,
     .program = {.sizes = toom_sizes<4>},
     .draw = draw_pair,
     .decode = decode_toom<4>,
     .check = check_pair_case<check_toom44_mul>},
    {.name = "toom6h_mul",
     .fuzz_number = 17,
     .faults = {"toom6h_mul_pieces_at_threshold"},
     .sizes = TOOM_SIZES,
     .program = {.sizes = toom_sizes<6>},
     .draw = draw_pair,
     .decode = decode_toom<6>,
     .check = check_pair_case<check_toom6h_mul>},
};

}  // namespace

bool check_toom22_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM22_MUL, test, ap, bp, n);
}
bool check_toom33_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM33_MUL, test, ap, bp, n);
}
bool check_toom44_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM44_MUL, test, ap, bp, n);
}
bool check_toom6h_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM6H_MUL, test, ap, bp, n);
}

std::span<const CheckedRoutine> toom_family() { return FAMILY; }
