// Shared by the test programs: limb vectors and operands, an independent
// oracle for limb-vector arithmetic on unsigned __int128, guard limbs, and the
// death-test helpers for a failed reference assertion.
#ifndef TESTS_ORACLE_H
#define TESTS_ORACLE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "check/limb_checks.h"
#include "tests/text_regex.h"
#include "zorv.h"

// The words of every limb-vector test, shared outside the oracle's namespace.
using u128 = unsigned __int128;
using Limbs = std::vector<mp_limb_t>;

constexpr mp_limb_t ONES = ~mp_limb_t{0};
constexpr mp_limb_t HIGH_BIT = mp_limb_t{1} << 63;

// A limb that no routine under test is expected to produce, written around
// and behind result vectors so that a write past their end shows: the
// checks' guard limb.
constexpr mp_limb_t GUARD = CHECK_GUARD;

namespace oracle {

// The regex of the report of a failed reference assertion with this text.
inline std::string assertion_failure(const std::string &text) {
  std::string regex = "refmpn:[0-9]+: zorv assertion failed: ";
  append_escaped(regex, text);
  return regex + "\n";
}

// Operands that reach every carry path: uniform limbs, or limbs drawn from
// the values where carries and borrows start and stop.
inline Limbs random_limbs(std::mt19937_64 &gen, size_t n) {
  static constexpr mp_limb_t EDGES[] = {0, 1, 2, HIGH_BIT - 1, HIGH_BIT, ONES - 1, ONES};
  const bool edges = gen() % 3 == 0;
  Limbs out(n);
  for (mp_limb_t &limb : out) limb = edges ? EDGES[gen() % std::size(EDGES)] : gen();
  return out;
}

// n uniform limbs.
inline Limbs uniform_limbs(std::mt19937_64 &gen, size_t n) {
  Limbs out(n);
  for (mp_limb_t &limb : out) limb = gen();
  return out;
}

// a + b + carry_in over max(|a|, |b|) + 1 limbs, the last being the carry.
inline Limbs add(const Limbs &a, const Limbs &b, mp_limb_t carry_in = 0) {
  const size_t n = std::max(a.size(), b.size());
  Limbs out(n + 1);
  u128 carry = carry_in;
  for (size_t i = 0; i < n; i++) {
    carry += u128{i < a.size() ? a[i] : 0} + (i < b.size() ? b[i] : 0);
    out[i] = static_cast<mp_limb_t>(carry);
    carry >>= 64;
  }
  out[n] = static_cast<mp_limb_t>(carry);
  return out;
}

// a - b - borrow_in over max(|a|, |b|) + 1 limbs in two's complement; the
// last limb is 0, or all ones when the difference is negative.
inline Limbs sub(const Limbs &a, const Limbs &b, mp_limb_t borrow_in = 0) {
  const size_t n = std::max(a.size(), b.size());
  Limbs out(n + 1);
  // Adds a, the complement of b and 1 - borrow_in: a - b - borrow_in modulo
  // 2^(64(n+1)), with b's complement extended by one all-ones limb.
  u128 carry = 1 - borrow_in;
  for (size_t i = 0; i <= n; i++) {
    carry += u128{i < a.size() ? a[i] : 0} + static_cast<mp_limb_t>(~(i < b.size() ? b[i] : 0));
    out[i] = static_cast<mp_limb_t>(carry);
    carry >>= 64;
  }
  return out;
}

// a·b over |a| + |b| limbs, by schoolbook rows of 128-bit products.
inline Limbs mul(const Limbs &a, const Limbs &b) {
  Limbs out(a.size() + b.size(), 0);
  for (size_t j = 0; j < b.size(); j++) {
    u128 carry = 0;
    for (size_t i = 0; i < a.size(); i++) {
      carry += u128{a[i]} * b[j] + out[i + j];
      out[i + j] = static_cast<mp_limb_t>(carry);
      carry >>= 64;
    }
    out[a.size() + j] = static_cast<mp_limb_t>(carry);
  }
  return out;
}

inline bool bit(const Limbs &a, size_t index) {
  return index / 64 < a.size() && (a[index / 64] >> (index % 64) & 1) != 0;
}

// a·2^s over |a| + 1 limbs, bit by bit.
inline Limbs shift_left(const Limbs &a, unsigned s) {
  Limbs out(a.size() + 1, 0);
  for (size_t i = 0; i < 64 * a.size(); i++)
    if (bit(a, i)) out[(i + s) / 64] |= mp_limb_t{1} << ((i + s) % 64);
  return out;
}

// The first n limbs of a, zero-extended when a is shorter.
inline Limbs low(const Limbs &a, size_t n) {
  Limbs out(n, 0);
  for (size_t i = 0; i < n && i < a.size(); i++) out[i] = a[i];
  return out;
}

inline Limbs concat(Limbs a, const Limbs &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// v followed by a guard limb: what a result vector with a guard behind it
// must hold.
inline Limbs with_guard(Limbs v) { return concat(std::move(v), {GUARD}); }

// a < b as numbers, for vectors of any lengths.
inline bool less(const Limbs &a, const Limbs &b) {
  for (size_t i = std::max(a.size(), b.size()); i-- > 0;) {
    const mp_limb_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y;
  }
  return false;
}

// A precondition that a routine must refuse with the given assertion text.
struct DeathCase {
  const char *name;
  void (*run)();
  const char *text;
};

inline void expect_deaths(const std::vector<DeathCase> &cases) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const DeathCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.run(), assertion_failure(c.text));
  }
}

// Whether state draws what a fresh state seeded with seed draws, for the
// next 512 bits.
inline bool draws_as_seeded(zorv_randstate_ptr state, mpz_srcptr seed) {
  zorv_randstate_t expected;
  __zorv_randinit_default(expected);
  __zorv_randseed(expected, seed);
  mp_limb_t got[8], want[8];
  state->fns->get(state, got, 512);
  expected->fns->get(expected, want, 512);
  __zorv_randclear(expected);
  return std::equal(got, got + 8, want);
}

}  // namespace oracle

#endif
