// The draws of the checks' cases and the case loop of a check program.
#include "check/draws.h"

#include <iterator>
#include <vector>

#include "refmpn/refmpn.h"
#include "support/misc.h"

// Runs a check program's cases in one of two ways: over the listed sizes, several cases to each,
// or over a fixed number of cases whose sizes come from draw_size. Either way the sizes are
// settled before routine.draw takes the operands from the same state, so reordering the draws
// changes every later case.
int run_check_program(const CheckedRoutine &routine,
                      bool (*on_case)(const CheckedRoutine &routine, int32_t test, const DrawnCase &drawn)) {
  tests_start();
  zorv_randstate_ptr rands = RANDS;
  const Program &program = routine.program;
  auto one_case = [&](int32_t test, mp_size_t n, mp_size_t second) {
    DrawnCase drawn;
    routine.draw(rands, test, n, second, drawn);
    on_case(routine, test, drawn);
  };
  if (program.sizes != nullptr) {
    int32_t test = 0;
    for (const mp_size_t n : program.sizes()) {
      for (int i = 0; i < cases_at_size(n); i++) one_case(test++, n, 0);
    }
    return 0;
  }
  for (int32_t test = 0; test < program.cases; test++) {
    const mp_size_t n = draw_size(rands, test, routine.sizes.least, routine.sizes.usual_greatest);
    const mp_size_t second =
        routine.draw_second != nullptr ? draw_size(rands, test, program.second_least, program.second_greatest) : 0;
    one_case(test, n, second);
  }
  return 0;
}

// Seeds with test + seed·2^64, so a case can be drawn again from its number and the seed alone,
// without the cases before it.
void seed_case(zorv_randstate_ptr rands, mpz_srcptr seed, int32_t test) {
  // The key's limbs, the case number's then those of the seed, kept from
  // case to case.
  static std::vector<mp_limb_t> key;
  const auto seed_size = static_cast<mp_size_t>(__zorvz_size(seed));
  const mp_srcptr seed_limbs = __zorvz_limbs_read(seed);
  key.assign(1, static_cast<uint32_t>(test));
  // Seed 5 and test 3 give limbs {3, 5} and size 2; seed 0 and test 0 give size 0.
  key.insert(key.end(), seed_limbs, seed_limbs + seed_size);
  // The key as an integer object, without a high zero limb.
  const mp_size_t size = seed_size > 0 ? seed_size + 1 : (test != 0 ? 1 : 0);
  // Borrows the vector's limbs, so it must not be cleared or resized as an integer object.
  const zorv_mpz_struct value = {static_cast<int32_t>(key.size()), size, key.data()};
  __zorv_randseed(rands, &value);
}

uint32_t draw_below(zorv_randstate_ptr rands, uint32_t limit) { return __zorv_urandomm_ui(rands, limit); }

mp_size_t draw_size(zorv_randstate_ptr rands, int32_t test, mp_size_t first, mp_size_t last) {
  const mp_size_t count = last - first + 1;
  // With sizes 1 to 33, tests 0 to 32 take each size once without touching the state; later tests
  // draw at random.
  if (test < count) return first + test;
  return first + static_cast<mp_size_t>(draw_below(rands, static_cast<uint32_t>(count)));
}

mp_limb_t draw_limb(zorv_randstate_ptr rands) {
  static constexpr mp_limb_t EDGES[] = {
      0, 1, 2, REFMPN_LIMB_HIGHBIT - 1, REFMPN_LIMB_HIGHBIT, REFMPN_LIMB_MAX - 1, REFMPN_LIMB_MAX};
  if (draw_below(rands, 8) == 0) return EDGES[draw_below(rands, std::size(EDGES))];
  const uint32_t width = draw_below(rands, 65);
  // Width 0 would make the shift below 64, which is undefined.
  if (width == 0) return 0;
  mp_limb_t limb;
  // These bits come from the global random state, not from rands.
  __zorvn_random2(&limb, 1);
  // The top bit set, then width - 1 bits of the runs below it.
  return (REFMPN_LIMB_HIGHBIT | limb >> 1) >> (64 - width);
}

mp_ptr case_vector(int slot, mp_size_t n) {
  static std::vector<mp_limb_t> vectors[3];
  std::vector<mp_limb_t> &vector = vectors[slot];
  // The spare limb keeps the pointer non-null for n = 0. Growing a slot invalidates pointers
  // handed out for it earlier.
  if (vector.size() < static_cast<size_t>(n) + 1) vector.resize(static_cast<size_t>(n) + 1);
  return vector.data();
}

mp_ptr draw_vector(int slot, mp_size_t n) {
  const mp_ptr limbs = case_vector(slot, n);
  __zorvn_random2(limbs, n);
  return limbs;
}
