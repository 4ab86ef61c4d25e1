// The folded remainder (zorv/div.cpp) with an off-by-one in its last fold:
// the limbs below the last full step are folded in one short, so limb 0 is
// left out whenever more than one of them is left (n - 2 mod 4 of 2 or 3).
// Sizes below 8 take the library's own serial loop.
#include <bit>

#include "internal.h"

extern "C" mp_limb_t __zorvn_mod_1_replaced(mp_srcptr ap, mp_size_t n, mp_limb_t d);

namespace {

struct Fold {
  mp_limb_t low, high, top;
};

Fold fold(Fold state, mp_srcptr p, int count, const mp_limb_t *powers) {
  zorv::u128 sum = p[0];
  mp_limb_t top = 0;
  const auto add = [&](zorv::u128 product) {
    sum += product;
    top += sum < product;
  };
  for (int j = 1; j < count; j++) add(static_cast<zorv::u128>(p[j]) * powers[j]);
  add(static_cast<zorv::u128>(state.low) * powers[count]);
  add(static_cast<zorv::u128>(state.high) * powers[count + 1]);
  add(static_cast<zorv::u128>(state.top) * powers[count + 2]);
  return {static_cast<mp_limb_t>(sum), static_cast<mp_limb_t>(sum >> 64), top};
}

}  // namespace

extern "C" mp_limb_t __zorvn_mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  if (n < 8 || d == 1) return __zorvn_mod_1_replaced(ap, n, d);
  const int shift = std::countl_zero(d);
  const mp_limb_t normalised = d << shift;
  const mp_limb_t dinv = zorv::invert_limb(normalised);
  mp_limb_t powers[7], scaled = mp_limb_t{1} << shift;
  powers[0] = 1;
  for (int j = 1; j < 7; j++) {
    scaled = zorv::div_2by1(scaled, 0, normalised, dinv).remainder;
    powers[j] = scaled >> shift;
  }
  Fold state{ap[n - 2], ap[n - 1], 0};
  mp_size_t i = n - 2;
  for (; i >= 4; i -= 4) state = fold(state, ap + i - 4, 4, powers);
  if (i > 1) state = fold(state, ap + 1, static_cast<int>(i - 1), powers);  // should fold all i limbs
  if (i == 1) state = fold(state, ap, 1, powers);
  const mp_limb_t limbs[3] = {state.low, state.high, state.top};
  return __zorvn_mod_1_replaced(limbs, 3, d);
}
