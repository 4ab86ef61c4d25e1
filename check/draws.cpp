// The draws of the check programs and their case loops.
#include "check/draws.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "refmpn/refmpn.h"
#include "support/misc.h"
#include "zorv/tuning.h"

int run_cases(int32_t cases, void (*one_case)(zorv_randstate_ptr rands, int32_t test)) {
  tests_start();
  zorv_randstate_ptr rands = RANDS;
  for (int32_t test = 0; test < cases; test++) one_case(rands, test);
  return 0;
}

void seed_case(zorv_randstate_ptr rands, mpz_srcptr seed, int32_t test) {
  // The key's limbs, the case number's then those of the seed, kept from
  // case to case.
  static std::vector<mp_limb_t> key;
  const auto seed_size = static_cast<mp_size_t>(__zorvz_size(seed));
  const mp_srcptr seed_limbs = __zorvz_limbs_read(seed);
  key.assign(1, static_cast<uint32_t>(test));
  key.insert(key.end(), seed_limbs, seed_limbs + seed_size);
  // The key as an integer object, without a high zero limb.
  const mp_size_t size = seed_size > 0 ? seed_size + 1 : (test != 0 ? 1 : 0);
  const zorv_mpz_struct value = {static_cast<int32_t>(key.size()), size, key.data()};
  __zorv_randseed(rands, &value);
}

uint32_t draw_below(zorv_randstate_ptr rands, uint32_t limit) { return __zorv_urandomm_ui(rands, limit); }

mp_size_t draw_size(zorv_randstate_ptr rands, int32_t test, mp_size_t first, mp_size_t last) {
  const mp_size_t count = last - first + 1;
  if (test < count) return first + test;
  return first + static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(count)));
}

mp_limb_t draw_limb(zorv_randstate_ptr rands) {
  constexpr mp_limb_t TOP = mp_limb_t{1} << 63;
  static constexpr mp_limb_t EDGES[] = {0, 1, 2, TOP - 1, TOP, ~mp_limb_t{0} - 1, ~mp_limb_t{0}};
  if (draw_below(rands, 8) == 0) return EDGES[draw_below(rands, std::size(EDGES))];
  const uint32_t width = draw_below(rands, 65);
  if (width == 0) return 0;
  mp_limb_t limb;
  __zorvn_random2(&limb, 1);
  // The top bit set, then width - 1 bits of the runs below it.
  return (TOP | limb >> 1) >> (64 - width);
}

mp_ptr draw_vector(int slot, mp_size_t n) {
  static std::vector<mp_limb_t> vectors[3];
  std::vector<mp_limb_t> &vector = vectors[slot];
  if (vector.size() < static_cast<size_t>(n) + 1) vector.resize(static_cast<size_t>(n) + 1);
  __zorvn_random2(vector.data(), n);
  return vector.data();
}

const CheckedRoutine &checked_routine(const char *name) {
  const CheckedRoutine *routine = find_checked_routine(name);
  if (routine == nullptr) {
    std::fprintf(stderr, "check: no checked routine %s\n", name);
    std::abort();
  }
  return *routine;
}

int run_linear_cases(const char *name) {
  const CheckedRoutine &routine = checked_routine(name);
  tests_start();
  zorv_randstate_ptr rands = RANDS;
  for (int32_t test = 0; test < LINEAR_CASES; test++)
    routine.check_case(rands, test, draw_size(rands, test, routine.least, LINEAR_MAX), 0);
  return 0;
}

namespace {

// The sizes of the Toom cases for the given number of pieces, in order.
// The library multiplies a piece of s limbs, and an evaluated piece of
// s + 1, by schoolbook rows below KARATSUBA_THRESHOLD limbs, by Karatsuba
// below TOOM6_THRESHOLD and by the 6-way splitting above (zorv/tuning.h); a
// routine splits n limbs into pieces of ceil(n / pieces), and not at all up
// to (pieces - 1)^2.  So: every size up to 48; for each piece size s around
// the two thresholds the sizes whose top piece is whole and whose top piece
// is one limb; 3000; and, up to 4500 limbs, the sizes whose pieces are split
// in six into pieces of TOOM6_THRESHOLD - 1 and TOOM6_THRESHOLD limbs.
std::vector<mp_size_t> toom_sizes(int pieces) {
  using zorv::KARATSUBA_THRESHOLD, zorv::TOOM6_THRESHOLD;
  std::vector<mp_size_t> sizes;
  for (mp_size_t n = 0; n <= 48; n++) sizes.push_back(n);
  for (const mp_size_t threshold : {KARATSUBA_THRESHOLD, TOOM6_THRESHOLD}) {
    for (mp_size_t s = threshold - 2; s <= threshold + 1; s++) {
      sizes.push_back(pieces * s);
      sizes.push_back(pieces * (s - 1) + 1);
    }
  }
  sizes.push_back(3000);
  for (const mp_size_t s : {6 * (TOOM6_THRESHOLD - 1) - 5, 6 * TOOM6_THRESHOLD - 5})
    if (pieces * s <= 4500) sizes.push_back(pieces * s);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

}  // namespace

int run_toom_cases(int pieces, const char *name) {
  const CheckedRoutine &routine = checked_routine(name);
  tests_start();
  zorv_randstate_ptr rands = RANDS;
  int32_t test = 0;
  for (const mp_size_t n : toom_sizes(pieces)) {
    // Short products cost little: more cases of them.
    const int cases = n <= 64 ? 4 : 1;
    for (int i = 0; i < cases; i++) routine.check_case(rands, test++, n, 0);
  }
  return 0;
}
