// The reference additions and subtractions with error terms: the sum or
// difference against wide arithmetic, and each accumulator against the sum
// of the companion limbs that the carries of the prefixes select.
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"

namespace {

// One row per routine. The test derives the operation from subtract and the number of accumulators
// from count, so both must agree with the routine that run calls.
struct ErrVariant {
  const char *name;
  int count;  // companion vectors
  bool subtract;
  // The y array holds three pointers in each call, and a lambda passes on the first count of them.
  // ep receives two limbs per companion vector, low limb first.
  mp_limb_t (*run)(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n,
                   mp_limb_t carry);
};

const ErrVariant VARIANTS[] = {
    {"add_err1_n", 1, false,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_add_err1_n(rp, s1p, s2p, ep, y[0], n, carry);
     }},
    {"sub_err1_n", 1, true,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_sub_err1_n(rp, s1p, s2p, ep, y[0], n, carry);
     }},
    {"add_err2_n", 2, false,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_add_err2_n(rp, s1p, s2p, ep, y[0], y[1], n, carry);
     }},
    {"sub_err2_n", 2, true,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_sub_err2_n(rp, s1p, s2p, ep, y[0], y[1], n, carry);
     }},
    {"add_err3_n", 3, false,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_add_err3_n(rp, s1p, s2p, ep, y[0], y[1], y[2], n, carry);
     }},
    {"sub_err3_n", 3, true,
     [](mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_ptr ep, const mp_srcptr *y, mp_size_t n, mp_limb_t carry) {
       return refmpn_sub_err3_n(rp, s1p, s2p, ep, y[0], y[1], y[2], n, carry);
     }},
};

// Whether position i carries (borrows) out: read off the sum (difference) of
// the low i + 1 limbs alone.
bool carries_out_of(const ErrVariant &v, const Limbs &s1, const Limbs &s2, mp_limb_t carry, size_t i) {
  // The prefix result has one limb more than its inputs, and that limb is nonzero exactly when a
  // carry or borrow leaves position i. For {ONES, 0} + {1, 0}, position 0 gives {0, 1} and
  // carries; position 1 gives {0, 1, 0} and does not.
  const Limbs a = oracle::low(s1, i + 1), b = oracle::low(s2, i + 1);
  return (v.subtract ? oracle::sub(a, b, carry) : oracle::add(a, b, carry))[i + 1] != 0;
}

// Where the result goes: apart from the sources, or on one of them.
enum class Placement { apart, on_s1, on_s2 };

TEST(RefmpnErrTerm, SumsAndAccumulatorsAgainstPrefixCarries) {
  std::mt19937_64 gen(31);
  for (const ErrVariant &v : VARIANTS) {
    for (mp_size_t n = 1; n <= 8; n++) {
      for (Placement placement : {Placement::apart, Placement::on_s1, Placement::on_s2}) {
        for (int round = 0; round < 6; round++) {
          const Limbs s1 = oracle::random_limbs(gen, n), s2 = oracle::random_limbs(gen, n);
          const mp_limb_t carry = gen() & 1;
          // All three are filled even when count is smaller, so the pointer array built below is
          // valid for each variant.
          Limbs ys[3];
          for (Limbs &y : ys) y = oracle::random_limbs(gen, n);
          // A companion vector may be one of the sources.
          if (round == 1) ys[0] = s1;

          // n + 1 limbs: the result in the low n, and the outgoing carry or borrow in the top one.
          const Limbs whole = v.subtract ? oracle::sub(s1, s2, carry) : oracle::add(s1, s2, carry);
          Limbs expected_errors(2 * v.count);
          for (int j = 0; j < v.count; j++) {
            // At most eight limbs are added, so the total stays below 8B and fits in the two limbs
            // it is split into.
            u128 total = 0;
            // The companion is read backwards: a carry out of position i selects limb n - 1 - i,
            // so position 0 picks the top limb and position n - 1 the lowest.
            for (mp_size_t i = 0; i < n; i++)
              if (carries_out_of(v, s1, s2, carry, i)) total += ys[j][n - 1 - i];
            expected_errors[2 * j] = static_cast<mp_limb_t>(total);
            expected_errors[2 * j + 1] = static_cast<mp_limb_t>(total >> 64);
          }

          // The routine works on copies, because the result may overwrite a source while s1 and s2
          // are still needed to judge the outcome.
          Limbs x1 = s1, x2 = s2, apart(n, GUARD);
          const mp_ptr rp = placement == Placement::on_s1   ? x1.data()
                            : placement == Placement::on_s2 ? x2.data()
                                                            : apart.data();
          // The first companion is s1 itself in round 1, unless the result
          // goes there: y must stay clear of the result.
          const bool y_on_s1 = round == 1 && placement != Placement::on_s1;
          // When the result lands on x1 in round 1, ys[0] stands in. It holds the same limbs as
          // s1, so the expected accumulators do not change.
          const mp_srcptr y[] = {y_on_s1 ? x1.data() : ys[0].data(), ys[1].data(), ys[2].data()};
          // One guard limb follows the 2·count accumulator limbs and must survive the call.
          Limbs ep(2 * v.count + 1, GUARD);
          const mp_limb_t result = v.run(rp, x1.data(), x2.data(), ep.data(), y, n, carry);
          SCOPED_TRACE(testing::Message()
                       << v.name << " n " << n << " placement " << static_cast<int>(placement) << " round " << round);
          // The low bit of the extra limb is the carry for an addition and the borrow for a
          // subtraction.
          EXPECT_EQ(result, whole[n] & 1);
          EXPECT_EQ(Limbs(rp, rp + n), oracle::low(whole, n));
          EXPECT_EQ(ep, oracle::with_guard(expected_errors));
        }
      }
    }
  }
}

TEST(RefmpnErrTerm, HandCheckedVectors) {
  // The last three fields are the expected outcome: the result limbs, the accumulator as a low and
  // high pair, and the outgoing carry. In "accumulator carries" both positions carry, so the total
  // is 2·(B - 1) = 2B - 2, stored as {ONES - 1, 1}.
  const struct {
    const char *name;
    bool subtract;
    Limbs s1, s2, y;
    mp_limb_t carry;
    Limbs r, e;
    mp_limb_t result;
  } cases[] = {
      {"one limb carries", false, {ONES}, {1}, {7}, 0, {0}, {7, 0}, 1},
      {"position 0 selects the top limb", false, {ONES, 0}, {1, 0}, {5, 9}, 0, {0, 1}, {9, 0}, 0},
      {"accumulator carries", false, {ONES, ONES}, {1, 0}, {ONES, ONES}, 0, {0, 0}, {ONES - 1, 1}, 1},
      {"carry-in alone selects nothing", false, {0}, {0}, {7}, 1, {1}, {0, 0}, 0},
      {"borrow selects", true, {0}, {1}, {7}, 0, {ONES}, {7, 0}, 1},
  };
  for (const auto &c : cases) {
    const auto n = static_cast<mp_size_t>(c.s1.size());
    // The accumulator starts with all bits set, so the cases also show that it is overwritten
    // rather than added to: "carry-in alone selects nothing" expects {0, 0}.
    Limbs r(n), e{ONES, ONES};
    const mp_limb_t result =
        c.subtract ? refmpn_sub_err1_n(r.data(), c.s1.data(), c.s2.data(), e.data(), c.y.data(), n, c.carry)
                   : refmpn_add_err1_n(r.data(), c.s1.data(), c.s2.data(), e.data(), c.y.data(), n, c.carry);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(r, c.r) << c.name;
    EXPECT_EQ(e, c.e) << c.name;
  }
}

// Operands laid out apart in one buffer; each death case moves one of them
// onto another or breaks the carry or the size.
mp_limb_t buffer[40];
// With size 2 the defaults break no precondition. Vectors start at least four limbs apart, and the
// largest accumulator, six limbs from offset 12, ends at 17, before y1p at 20. A case names just
// the fields it changes, in declaration order, and the others keep these defaults.
struct ErrArgs {
  mp_ptr rp = buffer;
  mp_srcptr s1p = buffer + 4, s2p = buffer + 8;
  mp_ptr ep = buffer + 12;
  mp_srcptr y1p = buffer + 20, y2p = buffer + 24, y3p = buffer + 28;
  mp_size_t size = 2;
  mp_limb_t carry = 0;
};
// One wrapper for each number of companions, giving the routines a common signature. The companion
// pointers that a routine lacks are ignored.
void err1(ErrArgs a) { refmpn_add_err1_n(a.rp, a.s1p, a.s2p, a.ep, a.y1p, a.size, a.carry); }
void err2(ErrArgs a) { refmpn_sub_err2_n(a.rp, a.s1p, a.s2p, a.ep, a.y1p, a.y2p, a.size, a.carry); }
void err3(ErrArgs a) { refmpn_add_err3_n(a.rp, a.s1p, a.s2p, a.ep, a.y1p, a.y2p, a.y3p, a.size, a.carry); }

// A member, its arguments and the text of the check that refuses them.
struct ErrDeath {
  void (*member)(ErrArgs);
  ErrArgs args;
  const char *text;
};

TEST(RefmpnErrTermDeath, PreconditionsReportTheirText) {
  // A bad pointer must trip the named check and none before it, so some cases move other operands
  // away. With ep at 19, six limbs reach offset 24, where y2p lies, but also cover y1p at 20, so
  // y1p goes to 34. Likewise rp moves to 36 so that ep at 32 meets rp alone; near offset 0, six
  // limbs would run into s1p.
  const ErrDeath cases[] = {
      {err1, {.rp = buffer + 3}, "refmpn_overlap_fullonly_p (rp, s1p, size)"},
      {err1, {.rp = buffer + 7}, "refmpn_overlap_fullonly_p (rp, s2p, size)"},
      {err1, {.y1p = buffer}, "! refmpn_overlap_p (rp, size, yp, size)"},
      {err1, {.ep = buffer + 5}, "! refmpn_overlap_p (ep, 2, s1p, size)"},
      {err1, {.ep = buffer + 7}, "! refmpn_overlap_p (ep, 2, s2p, size)"},
      {err1, {.ep = buffer + 21}, "! refmpn_overlap_p (ep, 2, yp, size)"},
      {err1, {.ep = buffer + 1}, "! refmpn_overlap_p (ep, 2, rp, size)"},
      {err1, {.carry = 2}, "carry == 0 || carry == 1"},
      {err1, {.size = 0}, "size >= 1"},

      {err2, {.rp = buffer + 5}, "refmpn_overlap_fullonly_p (rp, s1p, size)"},
      {err2, {.y1p = buffer + 1}, "! refmpn_overlap_p (rp, size, y1p, size)"},
      {err2, {.y2p = buffer}, "! refmpn_overlap_p (rp, size, y2p, size)"},
      {err2, {.ep = buffer + 2}, "! refmpn_overlap_p (ep, 4, s1p, size)"},
      {err2, {.ep = buffer + 9}, "! refmpn_overlap_p (ep, 4, s2p, size)"},
      {err2, {.ep = buffer + 17}, "! refmpn_overlap_p (ep, 4, y1p, size)"},
      {err2, {.ep = buffer + 25}, "! refmpn_overlap_p (ep, 4, y2p, size)"},
      {err2, {.rp = buffer + 36, .ep = buffer + 33}, "! refmpn_overlap_p (ep, 4, rp, size)"},
      {err2, {.carry = 2}, "carry == 0 || carry == 1"},
      {err2, {.size = 0}, "size >= 1"},

      {err3, {.rp = buffer + 9}, "refmpn_overlap_fullonly_p (rp, s2p, size)"},
      {err3, {.y1p = buffer}, "! refmpn_overlap_p (rp, size, y1p, size)"},
      {err3, {.y2p = buffer + 1}, "! refmpn_overlap_p (rp, size, y2p, size)"},
      {err3, {.y3p = buffer}, "! refmpn_overlap_p (rp, size, y3p, size)"},
      {err3, {.ep = buffer}, "! refmpn_overlap_p (ep, 6, s1p, size)"},
      {err3, {.ep = buffer + 6}, "! refmpn_overlap_p (ep, 6, s2p, size)"},
      {err3, {.ep = buffer + 15}, "! refmpn_overlap_p (ep, 6, y1p, size)"},
      {err3, {.ep = buffer + 19, .y1p = buffer + 34}, "! refmpn_overlap_p (ep, 6, y2p, size)"},
      {err3, {.ep = buffer + 23, .y1p = buffer + 34, .y2p = buffer + 37}, "! refmpn_overlap_p (ep, 6, y3p, size)"},
      {err3, {.rp = buffer + 36, .ep = buffer + 32}, "! refmpn_overlap_p (ep, 6, rp, size)"},
      {err3, {.carry = 2}, "carry == 0 || carry == 1"},
      {err3, {.size = 0}, "size >= 1"},
  };
  // In this style each death test re-executes the test program for its child process, instead of
  // continuing from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    // The arguments are passed by value. The expected text ties the death to one particular check,
    // so a crash for some other reason does not pass.
    EXPECT_DEATH(cases[i].member(cases[i].args), oracle::assertion_failure(cases[i].text));
  }
}

}  // namespace
