// Division: the remainder of a limb vector by one limb, and the 2-adic
// (Hensel) quotient of two limb vectors.
#include <bit>

#include "paths.h"

namespace {

// The remainder of {ap, n}·2^shift by d·2^shift, with d·2^shift normalised,
// is the remainder of {ap, n} by d times 2^shift; the shifted limbs are
// formed on the fly from the top down.  One division by the inverse a limb,
// each waiting for the one before.
inline mp_limb_t serial_remainder(mp_srcptr ap, mp_size_t n, int shift, mp_limb_t normalised, mp_limb_t dinv) {
  const auto remainder = [=](mp_limb_t high, mp_limb_t low) {
    return zorv::div_2by1(high, low, normalised, dinv).remainder;
  };
  mp_limb_t r;
  if (shift == 0) {
    r = 0;
    for (mp_size_t i = n - 1; i >= 0; i--) r = remainder(r, ap[i]);
    return r;
  }
  r = ap[n - 1] >> (64 - shift);  // below 2^shift, so below the divisor
  for (mp_size_t i = n - 1; i > 0; i--) r = remainder(r, (ap[i] << shift) | (ap[i - 1] >> (64 - shift)));
  r = remainder(r, ap[0] << shift);
  return r >> shift;
}

// The folded remainder takes FOLD limbs a step.  Its state is a number of
// three limbs, top·B² + high·B + low, congruent to the limbs taken so far
// (those above the next step's) modulo d.  A step replaces it by
//   p[0] + p[1]·b[1] + ... + p[FOLD-1]·b[FOLD-1]
//        + low·b[FOLD] + high·b[FOLD+1] + top·b[FOLD+2],
// where b[j] = B^j mod d and p are the step's limbs, lowest first: a number
// congruent to the limbs taken so far and the step's together.  Each of its
// FOLD + 2 products is below B·d, so the sum is below (FOLD + 3)·B² and its
// top limb stays below FOLD + 3.  The products of the step's own limbs do not
// wait for the state, so only three products and their sum lie on the chain
// from one step to the next.
constexpr int FOLD = 4;

struct Fold {
  mp_limb_t low, high, top;
};

// The state after the count limbs at p, for count at most FOLD.
inline Fold fold(Fold state, mp_srcptr p, int count, const mp_limb_t *powers) {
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

// {ap, n} mod d for n >= 2 through fold: the two top limbs are the first
// state, then FOLD limbs a step from the top down, the bottom n - 2 mod FOLD
// limbs last, and the three limbs of the state divided serially.
mp_limb_t folded_remainder(mp_srcptr ap, mp_size_t n, mp_limb_t d, int shift, mp_limb_t normalised, mp_limb_t dinv) {
  // powers[j] = B^j mod d, from B^j·2^shift mod d·2^shift, which is a
  // multiple of 2^shift.  2^shift is below d·2^shift unless d is 1.
  mp_limb_t powers[FOLD + 3];
  mp_limb_t scaled = d == 1 ? 0 : mp_limb_t{1} << shift;
  powers[0] = 1;
  for (int j = 1; j < FOLD + 3; j++) {
    scaled = zorv::div_2by1(scaled, 0, normalised, dinv).remainder;
    powers[j] = scaled >> shift;
  }
  Fold state{ap[n - 2], ap[n - 1], 0};
  mp_size_t i = n - 2;
  for (; i >= FOLD; i -= FOLD) state = fold(state, ap + i - FOLD, FOLD, powers);
  if (i > 0) state = fold(state, ap, static_cast<int>(i), powers);
  const mp_limb_t limbs[3] = {state.low, state.high, state.top};
  return serial_remainder(limbs, 3, shift, normalised, dinv);
}

// {ap, n} mod d, one limb at a time; in line in mod_1 for short calls.
inline mp_limb_t mod_1_one_by_one(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  if (n == 0) return 0;
  const int shift = std::countl_zero(d);
  const mp_limb_t normalised = d << shift;
  return serial_remainder(ap, n, shift, normalised, zorv::invert_limb(normalised));
}

}  // namespace

mp_limb_t zorv::mod_1_serial(mp_srcptr ap, mp_size_t n, mp_limb_t d) { return mod_1_one_by_one(ap, n, d); }

// Out of line, so that short calls save no registers for the fold.
__attribute__((noinline)) mp_limb_t zorv::mod_1_folded(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  const int shift = std::countl_zero(d);
  const mp_limb_t normalised = d << shift;
  return folded_remainder(ap, n, d, shift, normalised, invert_limb(normalised));
}

mp_limb_t zorv::mod_1(mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  ZORV_ASSERT(d != 0);
  ZORV_ASSERT(n >= 0);
  return dispatch<paths::MOD_1, mod_1_one_by_one>(n, ap, n, d);
}

// Quotient limbs from the bottom up: q = np[i]/dp[0] mod B makes np[i] zero
// after {np + i} -= q·{dp, dn}.  Only the low nn limbs matter, so every
// subtraction stops at np[nn - 1]; the borrow out of a full-length one is
// taken from np[i + dn] at the next step, where that limb is first touched.
void zorv::sbpi1_bdiv_q(mp_ptr qp, mp_ptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn, mp_limb_t dinv) {
  ZORV_ASSERT(nn >= 0);
  ZORV_ASSERT(dn >= 1);
  ZORV_ASSERT(dinv * dp[0] == zorv::LIMB_MAX);
  const mp_limb_t inverse = -dinv;  // 1/dp[0] mod B
  mp_limb_t pending = 0;            // borrow owed to np[i + dn]
  for (mp_size_t i = 0; i < nn; i++) {
    const mp_limb_t q = np[i] * inverse;
    if (dn < nn - i) {
      const mp_limb_t borrow = zorv::submul_1(np + i, dp, dn, q);
      const mp_limb_t x = np[i + dn];
      const mp_limb_t y = x - borrow;
      np[i + dn] = y - pending;
      pending = (x < borrow) + (y < pending);
    } else {
      zorv::submul_1(np + i, dp, nn - i, q);
    }
    qp[i] = q;  // after np[i] is used, so that qp may be np
  }
}

ZORV_EXPORT(__zorvn_mod_1, mod_1);
ZORV_EXPORT(__zorvn_sbpi1_bdiv_q, sbpi1_bdiv_q);
