// The reference logical operations, bit counts, byte swap and random limbs.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "support/misc.h"
#include "tests/oracle.h"

namespace {

using Logical = void (*)(mp_ptr, mp_srcptr, mp_srcptr, mp_size_t);

// Each operation is a row, so one test body can drive them all. The complemented results are
// written as ONES minus the plain result, because subtracting from an all-ones limb flips its
// bits: nand of 1100 and 1010 is ~1000, or ONES - 8.
const struct {
  const char *name;
  Logical run;
  // Bits 3 down to 0 of this pair run through (1,1), (1,0), (0,1) and (0,0), so one limb holds the
  // whole truth table. For andn_n, 1100 & ~1010 keeps only bit 2, which is 4.
  mp_limb_t of_12_and_10;       // on the bit patterns 1100 and 1010
  mp_limb_t of_equal_operands;  // on s1 = s2 = 1100
} LOGICAL[] = {
    {"and_n", refmpn_and_n, 8, 12},
    {"andn_n", refmpn_andn_n, 4, 0},
    {"nand_n", refmpn_nand_n, ONES - 8, ONES - 12},
    {"ior_n", refmpn_ior_n, 14, 12},
    {"iorn_n", refmpn_iorn_n, ONES - 2, ONES},
    {"nior_n", refmpn_nior_n, ONES - 14, ONES - 12},
    {"xor_n", refmpn_xor_n, 6, 0},
    {"xnor_n", refmpn_xnor_n, ONES - 6, ONES},
};

TEST(RefmpnLogical, TruthTablesOnEveryLimbAndAliasing) {
  for (const auto &op : LOGICAL) {
    SCOPED_TRACE(op.name);
    // The same pair in every limb, so a skipped or repeated limb shows.
    const Limbs s1{12, 12, 12}, s2{10, 10, 10};
    // The call covers three limbs; the fourth keeps 0x77 unless the routine writes past size.
    Limbs r(4, 0x77);
    op.run(r.data(), s1.data(), s2.data(), 3);
    EXPECT_EQ(r, (Limbs{op.of_12_and_10, op.of_12_and_10, op.of_12_and_10, 0x77}));
    // The destination is laid over one operand at a time. Both sides matter because andn_n and
    // iorn_n are not symmetric: swapping the operands of andn_n would give 2, not 4.
    Limbs on_s1 = s1, on_s2 = s2;
    op.run(on_s1.data(), on_s1.data(), s2.data(), 3);
    op.run(on_s2.data(), s1.data(), on_s2.data(), 3);
    EXPECT_EQ(on_s1, Limbs(3, op.of_12_and_10));
    EXPECT_EQ(on_s2, Limbs(3, op.of_12_and_10));
    Limbs all_one = s1;
    op.run(all_one.data(), all_one.data(), all_one.data(), 3);
    EXPECT_EQ(all_one, Limbs(3, op.of_equal_operands));
  }
}

mp_limb_t buffer[8];

TEST(RefmpnLogicalDeath, PreconditionsReportTheirText) {
  // The threadsafe style runs the test binary again for each death check instead of continuing in
  // a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto &op : LOGICAL) {
    SCOPED_TRACE(op.name);
    // The destination takes limbs 1 and 2 and s1 limbs 0 and 1, a partial overlap, while s2 is
    // clear of both. The next check moves the partial overlap to s2, so each operand is tested
    // alone.
    EXPECT_DEATH(op.run(buffer + 1, buffer, buffer + 4, 2),
                 oracle::assertion_failure("refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)"));
    EXPECT_DEATH(op.run(buffer, buffer + 4, buffer + 1, 2),
                 oracle::assertion_failure("refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)"));
    // Full aliasing is allowed, so only the zero size can fail here.
    EXPECT_DEATH(op.run(buffer, buffer, buffer, 0), oracle::assertion_failure("size >= 1"));
  }
}

TEST(RefmpnBitCounts, AgainstTheCompilersCounts) {
  std::mt19937_64 gen(51);
  for (mp_limb_t x : {mp_limb_t{0}, ONES, HIGH_BIT, mp_limb_t{1}, mp_limb_t{0x5555555555555555}}) {
    EXPECT_EQ(ref_popc_limb(x), static_cast<mp_bitcnt_t>(__builtin_popcountll(x))) << x;
  }
  for (mp_size_t n = 1; n <= 8; n++) {
    const Limbs a = oracle::random_limbs(gen, n), b = oracle::random_limbs(gen, n);
    mp_bitcnt_t ones = 0, differing = 0;
    for (mp_size_t i = 0; i < n; i++) {
      EXPECT_EQ(ref_popc_limb(a[i]), static_cast<mp_bitcnt_t>(__builtin_popcountll(a[i])));
      ones += static_cast<mp_bitcnt_t>(__builtin_popcountll(a[i]));
      // The Hamming distance is the number of set bits in the exclusive or.
      differing += static_cast<mp_bitcnt_t>(__builtin_popcountll(a[i] ^ b[i]));
    }
    EXPECT_EQ(refmpn_popcount(a.data(), n), ones);
    EXPECT_EQ(refmpn_hamdist(a.data(), b.data(), n), differing);
    EXPECT_EQ(refmpn_hamdist(a.data(), a.data(), n), 0u);
  }
  const Limbs ones{ONES, ONES}, zero{0}, five{5}, three{3};
  EXPECT_EQ(refmpn_popcount(ones.data(), 2), 128u);
  // A size of zero is valid for the counts, unlike the logical operations, and null operands show
  // that no limb is read.
  EXPECT_EQ(refmpn_popcount(nullptr, 0), 0u);
  EXPECT_EQ(refmpn_hamdist(nullptr, nullptr, 0), 0u);
  EXPECT_EQ(refmpn_hamdist(zero.data(), ones.data(), 1), 64u);
  EXPECT_EQ(refmpn_hamdist(five.data(), three.data(), 1), 2u);
}

TEST(RefmpnBitCounts, ByteSwapReversesTheBytes) {
  EXPECT_EQ(ref_bswap_limb(0x0102030405060708), 0x0807060504030201u);
  EXPECT_EQ(ref_bswap_limb(255), mp_limb_t{255} << 56);
  std::mt19937_64 gen(52);
  for (int i = 0; i < 100; i++) {
    const mp_limb_t x = gen();
    EXPECT_EQ(ref_bswap_limb(x), __builtin_bswap64(x));
    EXPECT_EQ(ref_bswap_limb(ref_bswap_limb(x)), x);
  }
}

TEST(RefmpnBitCountsDeath, NegativeSizes) {
  oracle::expect_deaths({
      {"popcount", [] { refmpn_popcount(buffer, -1); }, "size >= 0"},
      {"hamdist", [] { refmpn_hamdist(buffer, buffer, -1); }, "size >= 0"},
  });
}

// The expected values follow seed = seed * MULTIPLIER + 1, with a half being the upper 32 bits of
// the new seed. From 0 the seed becomes 1, whose upper half is 0, then MULTIPLIER + 1. That last
// addition does not carry out of the low 32 bits, so the upper half is still MULTIPLIER >> 32.
constexpr mp_limb_t MULTIPLIER = 0xbaecd515daf0b49d;

TEST(RefmpnRandom, LinearCongruentialStepsFromSeedZero) {
  refmpn_random_seed = 0;
  EXPECT_EQ(refmpn_random_half(), 0u);
  EXPECT_EQ(refmpn_random_seed, 1u);
  EXPECT_EQ(refmpn_random_half(), MULTIPLIER >> 32);
  EXPECT_EQ(refmpn_random_seed, MULTIPLIER + 1);

  refmpn_random_seed = 0;
  // One limb takes two steps. The first half is 0 and lands on top, leaving the second half as the
  // whole value.
  EXPECT_EQ(refmpn_random_limb(), MULTIPLIER >> 32);
  EXPECT_EQ(refmpn_random_seed, MULTIPLIER + 1);
}

TEST(RefmpnRandom, StoringASeedRepeatsTheSequence) {
  const auto draw = [] {
    Limbs out;
    for (int i = 0; i < 4; i++) out.push_back(refmpn_random_half());
    for (int i = 0; i < 4; i++) out.push_back(refmpn_random_limb());
    return out;
  };
  refmpn_random_seed = 0x123456789;
  const Limbs first = draw();
  refmpn_random_seed = 0x123456789;
  EXPECT_EQ(draw(), first);
  for (size_t i = 0; i < 4; i++) EXPECT_LE(first[i], 0xffffffffu);
  // A limb is two halves, the first one high.
  refmpn_random_seed = 0x123456789;
  // Declarators are initialised left to right, so high is certain to be drawn first. Two calls
  // inside one expression would have no fixed order.
  const mp_limb_t high = refmpn_random_half(), low = refmpn_random_half();
  refmpn_random_seed = 0x123456789;
  EXPECT_EQ(refmpn_random_limb(), high << 32 | low);
}

TEST(RefmpnRandom, ForwardersDrawFromTheLibrarysGlobalState) {
  const struct {
    void (*reference)(mp_ptr, mp_size_t);
    void (*library)(mp_ptr, mp_size_t);
  } pairs[] = {{refmpn_random, __zorvn_random}, {refmpn_random2, __zorvn_random2}};
  for (const auto &pair : pairs) {
    Limbs from_reference(6), from_library(6);
    __zorv_randseed_ui(RANDS, 99);
    pair.reference(from_reference.data(), 6);
    // Both routines advance the same generator, so it must be seeded again or the second would
    // continue where the first stopped.
    __zorv_randseed_ui(RANDS, 99);
    pair.library(from_library.data(), 6);
    EXPECT_EQ(from_reference, from_library);
    // Two routines that wrote nothing would also compare equal, so the result must differ from the
    // initial zeros.
    EXPECT_NE(from_reference, Limbs(6, 0));
  }
}

}  // namespace
