// The reference shifted additions and subtractions and the halved sum and
// difference, every member against wide arithmetic on a bit-by-bit shift.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

enum class Kind { addlsh, sublsh, rsblsh, rsh1add, rsh1sub };
// Which operand the result vector replaces.
enum class Placement { apart, on_up, on_vp };

// Every member behind one signature; a signed result comes back as its limb.
using Call = mp_limb_t (*)(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry);

struct Member {
  const char *name;
  Kind kind;
  uint32_t fixed_shift;  // 0 when the member takes the shift as an argument
  bool with_carry;
  Placement placement;
  Call call;
};

// A member named by the call that it makes.
#define CALL_TEXT(expression) #expression
#define MEMBER(kind, shift, has_carry, placement, expression)                                              \
  Member {                                                                                                 \
    CALL_TEXT(expression), Kind::kind, shift, has_carry, Placement::placement,                             \
        [](mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n, uint32_t s, mp_limb_t carry) -> mp_limb_t { \
          (void)up, (void)vp, (void)s, (void)carry;                                                        \
          return static_cast<mp_limb_t>(expression);                                                       \
        }                                                                                                  \
  }

// The members that the three shifted families share: the general routine on
// each placement, the fixed shifts and the forms with a carry.
#define SHIFT_FAMILY(family, carry_type)                                                                      \
  MEMBER(family, 0, false, apart, refmpn_##family##_n(rp, up, vp, n, s)),                                     \
      MEMBER(family, 0, false, on_up, refmpn_##family##_n(rp, rp, vp, n, s)),                                 \
      MEMBER(family, 0, false, on_vp, refmpn_##family##_n(rp, up, rp, n, s)),                                 \
      MEMBER(family, 1, false, apart, refmpn_##family##1_n(rp, up, vp, n)),                                   \
      MEMBER(family, 1, false, on_vp, refmpn_##family##1_n(rp, up, rp, n)),                                   \
      MEMBER(family, 2, false, apart, refmpn_##family##2_n(rp, up, vp, n)),                                   \
      MEMBER(family, 0, true, apart, refmpn_##family##_nc(rp, up, vp, n, s, static_cast<carry_type>(carry))), \
      MEMBER(family, 1, true, on_up, refmpn_##family##1_nc(rp, rp, vp, n, static_cast<carry_type>(carry))),   \
      MEMBER(family, 1, true, on_vp, refmpn_##family##1_nc(rp, up, rp, n, static_cast<carry_type>(carry))),   \
      MEMBER(family, 2, true, apart, refmpn_##family##2_nc(rp, up, vp, n, static_cast<carry_type>(carry)))
// The forms of addlsh and sublsh that take rp as up (_ip1) or as vp (_ip2).
#define IN_PLACE_FORMS(family)                                                \
  MEMBER(family, 0, false, on_up, refmpn_##family##_n_ip1(rp, vp, n, s)),     \
      MEMBER(family, 1, false, on_up, refmpn_##family##1_n_ip1(rp, vp, n)),   \
      MEMBER(family, 2, false, on_up, refmpn_##family##2_n_ip1(rp, vp, n)),   \
      MEMBER(family, 0, false, on_vp, refmpn_##family##_n_ip2(rp, up, n, s)), \
      MEMBER(family, 1, false, on_vp, refmpn_##family##1_n_ip2(rp, up, n)),   \
      MEMBER(family, 2, false, on_vp, refmpn_##family##2_n_ip2(rp, up, n))

const Member MEMBERS[] = {
    SHIFT_FAMILY(addlsh, mp_limb_t),
    IN_PLACE_FORMS(addlsh),
    SHIFT_FAMILY(sublsh, mp_limb_t),
    IN_PLACE_FORMS(sublsh),
    SHIFT_FAMILY(rsblsh, int64_t),
    MEMBER(rsh1add, 1, false, apart, refmpn_rsh1add_n(rp, up, vp, n)),
    MEMBER(rsh1add, 1, false, on_up, refmpn_rsh1add_n(rp, rp, vp, n)),
    MEMBER(rsh1sub, 1, false, apart, refmpn_rsh1sub_n(rp, up, vp, n)),
    MEMBER(rsh1sub, 1, false, on_vp, refmpn_rsh1sub_n(rp, up, rp, n)),
};

#undef SHIFT_FAMILY
#undef IN_PLACE_FORMS
#undef MEMBER

// {value, n + 1} halved: the low n limbs of value / 2, then the bit shifted
// out (0 or 1) as the last limb.
Limbs halved(const Limbs &value, size_t n) {
  const Limbs moved = oracle::shift_left(value, 63);  // limb 0 holds the low bit on top
  Limbs out(moved.begin() + 1, moved.begin() + 1 + n);
  out.push_back(moved[0] >> 63);
  return out;
}

// The n result limbs followed by the returned limb.
Limbs expected(Kind kind, const Limbs &up, const Limbs &vp, uint32_t s, mp_limb_t carry) {
  const size_t n = up.size();
  const Limbs shifted = oracle::shift_left(vp, s);
  switch (kind) {
    case Kind::addlsh: return oracle::low(oracle::add(oracle::add(up, shifted), {carry}), n + 1);
    case Kind::sublsh: {
      // up - vp·2^s - carry = rp - B^n·r: r is the negated high limb.
      Limbs d = oracle::low(oracle::sub(up, oracle::add(shifted, {carry})), n + 1);
      d[n] = -d[n];
      return d;
    }
    case Kind::rsblsh:
      // The signed high part is the high limb of the two's complement.
      if (carry == ONES) return oracle::low(oracle::sub(shifted, oracle::add(up, {1})), n + 1);
      return oracle::low(oracle::sub(oracle::add(shifted, {carry}), up), n + 1);
    case Kind::rsh1add: return halved(oracle::add(up, vp), n);
    case Kind::rsh1sub: {
      // The borrow is bit 64n of the difference.
      Limbs d = oracle::low(oracle::sub(up, vp), n + 1);
      d[n] &= 1;
      return halved(d, n);
    }
  }
  return {};
}

// A carry in the range the member accepts, its ends drawn more often.
mp_limb_t random_carry(std::mt19937_64 &gen, Kind kind, uint32_t s) {
  const mp_limb_t bound = mp_limb_t{1} << s;  // 2^s: the largest unsigned carry
  switch (gen() % 4) {
    case 0: return 0;
    case 1: return kind == Kind::rsblsh ? ONES : bound;  // -1 for rsblsh
    case 2: return kind == Kind::rsblsh ? bound - 1 : bound;
    default: return gen() % (kind == Kind::rsblsh ? bound : bound + 1);
  }
}

TEST(RefmpnAddlsh, EveryMemberAgainstWideArithmetic) {
  std::mt19937_64 gen(41);
  for (const Member &m : MEMBERS) {
    for (mp_size_t n = 1; n <= 4; n++) {
      for (uint32_t s = 1; s < 64; s++) {
        if (m.fixed_shift != 0 && s != m.fixed_shift) continue;
        for (int round = 0; round < (m.fixed_shift != 0 ? 24 : 2); round++) {
          const Limbs up = oracle::random_limbs(gen, n), vp = oracle::random_limbs(gen, n);
          const mp_limb_t carry = m.with_carry ? random_carry(gen, m.kind, s) : 0;
          const Limbs want = expected(m.kind, up, vp, s, carry);
          Limbs u = up, v = vp, apart(n + 1, GUARD);
          const mp_ptr rp = m.placement == Placement::on_up   ? u.data()
                            : m.placement == Placement::on_vp ? v.data()
                                                              : apart.data();
          const mp_limb_t result = m.call(rp, u.data(), v.data(), n, s, carry);
          SCOPED_TRACE(testing::Message() << m.name << " n " << n << " s " << s << " carry " << carry);
          EXPECT_EQ(result, want[n]);
          EXPECT_EQ(Limbs(rp, rp + n), oracle::low(want, n));
          EXPECT_EQ(apart[n], GUARD);
        }
      }
    }
  }
}

TEST(RefmpnAddlsh, HandCheckedVectors) {
  const Limbs ones{ONES}, zero{0}, one{1};
  Limbs r(1);
  EXPECT_EQ(refmpn_addlsh1_n(r.data(), ones.data(), ones.data(), 1), 2u);
  EXPECT_EQ(r[0], ONES - 2);
  EXPECT_EQ(refmpn_addlsh1_nc(r.data(), zero.data(), zero.data(), 1, 2), 0u);
  EXPECT_EQ(r[0], 2u);
  EXPECT_EQ(refmpn_sublsh1_n(r.data(), zero.data(), one.data(), 1), 1u);
  EXPECT_EQ(r[0], ONES - 1);
  EXPECT_EQ(refmpn_rsblsh1_n(r.data(), one.data(), zero.data(), 1), -1);
  EXPECT_EQ(r[0], ONES);
  EXPECT_EQ(refmpn_rsblsh_nc(r.data(), one.data(), zero.data(), 1, 5, -1), -1);
  EXPECT_EQ(r[0], ONES - 1);
  EXPECT_EQ(refmpn_rsblsh_nc(r.data(), zero.data(), ones.data(), 1, 5, 31), 31);
  EXPECT_EQ(r[0], ONES);
  EXPECT_EQ(refmpn_rsh1add_n(r.data(), ones.data(), one.data(), 1), 0u);
  EXPECT_EQ(r[0], HIGH_BIT);
  EXPECT_EQ(refmpn_rsh1add_n(r.data(), one.data(), zero.data(), 1), 1u);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(refmpn_rsh1sub_n(r.data(), zero.data(), one.data(), 1), 1u);
  EXPECT_EQ(r[0], ONES);
}

mp_limb_t buffer[8];

TEST(RefmpnAddlshDeath, PreconditionsReportTheirText) {
  const char *const overlap = "refmpn_overlap_fullonly_two_p (rp, up, vp, n)";
  const char *const shift = "0 < s && s < (64 - 0)";
  const char *const carry_bound = "carry <= (((mp_limb_t) 1LL) << s)";
  const char *const signed_carry = "carry == -1 || (carry >> s) == 0";
  oracle::expect_deaths({
      {"addlsh_n partial overlap", [] { refmpn_addlsh_n(buffer + 1, buffer, buffer + 4, 2, 1); }, overlap},
      {"addlsh_n_ip1 partial overlap", [] { refmpn_addlsh_n_ip1(buffer, buffer + 1, 2, 1); }, overlap},
      {"sublsh2_n_ip2 partial overlap", [] { refmpn_sublsh2_n_ip2(buffer, buffer + 1, 2); }, overlap},
      {"rsblsh_n partial overlap", [] { refmpn_rsblsh_n(buffer, buffer + 4, buffer + 1, 2, 1); }, overlap},
      // The size is checked before the shift.
      {"addlsh_n empty with shift 0", [] { refmpn_addlsh_n(buffer, buffer, buffer, 0, 0); }, "n >= 1"},
      {"sublsh_n empty", [] { refmpn_sublsh_n(buffer, buffer, buffer, 0, 1); }, "n >= 1"},
      {"rsblsh1_n empty", [] { refmpn_rsblsh1_n(buffer, buffer, buffer, 0); }, "n >= 1"},
      {"addlsh_n shift 0", [] { refmpn_addlsh_n(buffer, buffer, buffer, 1, 0); }, shift},
      {"addlsh_n shift 64", [] { refmpn_addlsh_n(buffer, buffer, buffer, 1, 64); }, shift},
      {"sublsh_n shift 64", [] { refmpn_sublsh_n(buffer, buffer, buffer, 1, 64); }, shift},
      {"rsblsh_n shift 0", [] { refmpn_rsblsh_n(buffer, buffer, buffer, 1, 0); }, shift},
      {"addlsh1_nc carry 3", [] { refmpn_addlsh1_nc(buffer, buffer, buffer, 1, 3); }, carry_bound},
      // The carry is checked before everything else.
      {"addlsh_nc carry before size", [] { refmpn_addlsh_nc(buffer, buffer, buffer, 0, 2, 5); }, carry_bound},
      {"sublsh2_nc carry 5", [] { refmpn_sublsh2_nc(buffer, buffer, buffer, 1, 5); }, carry_bound},
      {"addlsh_nc shift 64 is the shift's fault", [] { refmpn_addlsh_nc(buffer, buffer, buffer, 1, 64, ONES); }, shift},
      {"rsblsh_nc carry 2^s", [] { refmpn_rsblsh_nc(buffer, buffer, buffer, 1, 3, 8); }, signed_carry},
      {"rsblsh_nc carry -2", [] { refmpn_rsblsh_nc(buffer, buffer, buffer, 1, 3, -2); }, signed_carry},
      {"rsblsh2_nc carry before overlap", [] { refmpn_rsblsh2_nc(buffer + 1, buffer, buffer, 2, 4); }, signed_carry},
      {"rsblsh_nc carry -2 at shift 70", [] { refmpn_rsblsh_nc(buffer, buffer, buffer, 1, 70, -2); }, signed_carry},
      {"rsblsh_nc shift 70", [] { refmpn_rsblsh_nc(buffer, buffer, buffer, 1, 70, 5); }, shift},
      {"rsh1add_n partial overlap", [] { refmpn_rsh1add_n(buffer + 1, buffer, buffer, 2); }, overlap},
      {"rsh1add_n empty", [] { refmpn_rsh1add_n(buffer, buffer, buffer, 0); }, "n >= 1"},
      {"rsh1sub_n empty", [] { refmpn_rsh1sub_n(buffer, buffer, buffer, 0); }, "n >= 1"},
  });
}

}  // namespace
