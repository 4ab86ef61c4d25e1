// The checks' small utilities: allocation through the installed memory
// functions, objects from limb vectors, difference locators, the aborting
// conversions, random integers, clobbering and the walk over the random
// algorithms.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/misc.h"
#include "tests/text_regex.h"

namespace {

// Memory functions that remember the last call, over the defaults.
struct HookCall {
  const char *kind;
  void *ptr;
  size_t old_size;
  size_t new_size;
  void *result;
};
HookCall last_call;

void *recording_allocate(size_t size) {
  void *p = __zorv_default_allocate(size);
  last_call = {"allocate", nullptr, 0, size, p};
  return p;
}
void *recording_reallocate(void *ptr, size_t old_size, size_t new_size) {
  void *p = __zorv_default_reallocate(ptr, old_size, new_size);
  last_call = {"reallocate", ptr, old_size, new_size, p};
  return p;
}

class RecordingHooks : public testing::Test {
 protected:
  void SetUp() override {
    last_call = {};
    __zorv_set_memory_functions(recording_allocate, recording_reallocate, nullptr);
  }
  void TearDown() override { __zorv_set_memory_functions(nullptr, nullptr, nullptr); }
};

TEST_F(RecordingHooks, AlignedAllocationRoundsUpInsideAnOversizedBlock) {
  for (size_t alignment : {1, 2, 8, 64, 4096}) {
    auto *p = static_cast<char *>(__zorv_allocate_func_aligned(100, alignment));
    ASSERT_STREQ(last_call.kind, "allocate");
    EXPECT_EQ(last_call.new_size, 100 + alignment - 1) << alignment;
    auto *block = static_cast<char *>(last_call.result);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
    EXPECT_GE(p, block);
    EXPECT_LE(p + 100, block + last_call.new_size);
    std::memset(p, 0xa5, 100);
    __zorv_default_free(block, last_call.new_size);
  }
}

TEST_F(RecordingHooks, AllocateOrReallocateChoosesByPointer) {
  auto *p = static_cast<char *>(__zorv_allocate_or_reallocate(nullptr, 0, 16));
  EXPECT_STREQ(last_call.kind, "allocate");
  EXPECT_EQ(last_call.new_size, 16u);
  std::memcpy(p, "fifteen letters", 16);
  auto *q = static_cast<char *>(__zorv_allocate_or_reallocate(p, 16, 40));
  EXPECT_STREQ(last_call.kind, "reallocate");
  EXPECT_EQ(last_call.ptr, p);
  EXPECT_EQ(last_call.old_size, 16u);
  EXPECT_EQ(last_call.new_size, 40u);
  EXPECT_STREQ(q, "fifteen letters");
  __zorv_default_free(q, 40);
}

TEST_F(RecordingHooks, StrdupCopiesWithTheTerminatingZero) {
  for (const char *text : {"", "x", "some text"}) {
    char *copy = __zorv_allocate_strdup(text);
    EXPECT_EQ(last_call.new_size, std::strlen(text) + 1);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    __zorv_default_free(copy, std::strlen(text) + 1);
  }
}

TEST(Strtoupper, ChangesLowerCaseLettersOnly) {
  char text[] = "hello, World 42! [a-z] \xe9";
  EXPECT_EQ(strtoupper(text), text);
  EXPECT_STREQ(text, "HELLO, WORLD 42! [A-Z] \xe9");
}

struct SetNCase {
  std::vector<mp_limb_t> vector;
  int32_t size;
};
const SetNCase SET_N_CASES[] = {
    {{}, 0}, {{0}, 0}, {{0, 0, 0}, 0}, {{5}, 1}, {{5, 0, 0}, 1}, {{0, 0, 7, 0}, 3}, {{~mp_limb_t{0}, 1, 2}, 3},
};

void expect_value(mpz_srcptr z, const SetNCase &c) {
  ASSERT_EQ(z->size, c.size);
  for (int32_t i = 0; i < c.size; i++) EXPECT_EQ(z->d[i], c.vector[i]) << i;
}

TEST(MpzFromLimbs, SetNDropsHighZeroLimbs) {
  for (const SetNCase &c : SET_N_CASES) {
    SCOPED_TRACE(testing::Message() << "limbs " << c.vector.size());
    const auto n = static_cast<mp_size_t>(c.vector.size());
    mpz_t fresh, roomy;
    __zorvz_init(fresh);
    mpz_set_n(fresh, c.vector.data(), n);
    expect_value(fresh, c);
    // An object with room enough keeps its block.
    __zorvz_init(roomy);
    __zorvz_realloc(roomy, 4);
    __zorvz_set_ui(roomy, 99);
    const mp_ptr block = roomy->d;
    mpz_set_n(roomy, c.vector.data(), n);
    expect_value(roomy, c);
    EXPECT_EQ(roomy->d, block);
    EXPECT_EQ(roomy->alloc, 4);
    __zorvz_clears(fresh, roomy, nullptr);
  }
}

TEST(MpzFromLimbs, InitSetNAllocatesAtLeastOneLimb) {
  for (const SetNCase &c : SET_N_CASES) {
    SCOPED_TRACE(testing::Message() << "limbs " << c.vector.size());
    mpz_t z;
    mpz_init_set_n(z, c.vector.data(), static_cast<mp_size_t>(c.vector.size()));
    expect_value(z, c);
    EXPECT_EQ(z->alloc, c.size == 0 ? 1 : c.size);
    ASSERT_NE(z->d, nullptr);
    z->d[z->alloc - 1] = 1;  // the limbs are the object's own
    __zorvz_clear(z);
  }
}

// Limb and byte locators run over the same positions: a limb vector of 4
// and a byte vector of 4 with the given indices changed.
struct DiffCase {
  std::vector<int> changed;
  int32_t size;
  int32_t lowest, highest;
};

TEST(DiffLocators, FindTheLowestAndHighestDifference) {
  const DiffCase cases[] = {
      {{}, 4, -1, -1},  {{0}, 4, 0, 0},   {{3}, 4, 3, 3},    {{1, 3}, 4, 1, 3},        {{0, 3}, 4, 0, 3},
      {{3}, 3, -1, -1}, {{0}, 0, -1, -1}, {{0}, -1, -1, -1}, {{0}, INT32_MIN, -1, -1},
  };
  for (const DiffCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", " << c.changed.size() << " changed");
    const mp_limb_t first[4] = {1, 2, 3, 4};
    mp_limb_t second[4] = {1, 2, 3, 4};
    const unsigned char first_bytes[4] = {9, 8, 7, 6};
    unsigned char second_bytes[4] = {9, 8, 7, 6};
    for (int i : c.changed) {
      second[i] ^= mp_limb_t{1} << 63;
      second_bytes[i] ^= 0x80;
    }
    EXPECT_EQ(mpn_diff_lowest(first, second, c.size), c.lowest);
    EXPECT_EQ(mpn_diff_highest(first, second, c.size), c.highest);
    EXPECT_EQ(byte_diff_lowest(first_bytes, second_bytes, c.size), c.lowest);
    EXPECT_EQ(byte_diff_highest(first_bytes, second_bytes, c.size), c.highest);
  }
}

class Conversions : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::string conversion_report(const char *first_line, const char *text, int base) {
  return std::string(first_line) + "   str  = \"" + text + "\"\n   base = " + std::to_string(base) + "\n";
}

TEST_F(Conversions, RefusedTextsEndTheRunWithTheirReport) {
  mpz_t z;
  mpq_t q;
  mpf_t f;
  __zorvz_init(z);
  __zorvq_init(q);
  __zorvf_init(f);
  EXPECT_DEATH(mpz_set_str_or_abort(z, "12x", 10),
               exactly(conversion_report("ERROR: mpz_set_str failed\n", "12x", 10)));
  EXPECT_DEATH(mpz_set_str_or_abort(z, "1", 63), exactly(conversion_report("ERROR: mpz_set_str failed\n", "1", 63)));
  EXPECT_DEATH(mpq_set_str_or_abort(q, "1/0", 0), exactly(conversion_report("ERROR: mpq_set_str failed\n", "1/0", 0)));
  EXPECT_DEATH(mpq_set_str_or_abort(q, "", -2), exactly(conversion_report("ERROR: mpq_set_str failed\n", "", -2)));
  // The floating-point report has no colon after "ERROR".
  EXPECT_DEATH(mpf_set_str_or_abort(f, "1.5e", 10),
               exactly(conversion_report("ERROR mpf_set_str failed\n", "1.5e", 10)));
  __zorvf_clear(f);
  __zorvq_clear(q);
  __zorvz_clear(z);
}

TEST_F(Conversions, AcceptedTextsSetTheValue) {
  mpz_t z, m;
  __zorvz_inits(z, m, nullptr);
  mpz_set_str_or_abort(z, "-0x10000000000000001", 0);
  EXPECT_EQ(z->size, -2);
  EXPECT_EQ(z->d[0], 1u);
  EXPECT_EQ(z->d[1], 1u);

  mpq_t q;
  __zorvq_init(q);
  mpq_set_str_or_abort(q, "-7/12", 10);
  EXPECT_EQ(mpq_numref(q)->size, -1);
  EXPECT_EQ(mpq_numref(q)->d[0], 7u);
  EXPECT_EQ(mpq_denref(q)->d[0], 12u);

  mpf_t f;
  __zorvf_init(f);
  mpf_set_str_or_abort(f, "-2.5", 10);
  EXPECT_EQ(__zorvf_get_mantissa_exp(m, f), -1);
  EXPECT_EQ(m->size, -1);
  EXPECT_EQ(m->d[0], 5u);

  __zorvf_clear(f);
  __zorvq_clear(q);
  __zorvz_clears(z, m, nullptr);
}

TEST(Pow2AbsP, PowersOfTwoOfEitherSign) {
  struct Case {
    const char *text;
    int expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"1", 1},
      {"-1", 1},
      {"2", 1},
      {"3", 0},
      {"0x8000000000000000", 1},
      {"0x10000000000000000", 1},
      {"-0x10000000000000000", 1},
      {"0x10000000000000001", 0},
      {"0x18000000000000000", 0},
      {"0x100000000000000000000000000000000", 1},
      {"0x100000000000000010000000000000000", 0},
  };
  for (const Case &c : cases) {
    mpz_t z;
    ASSERT_EQ(__zorvz_init_set_str(z, c.text, 0), 0) << c.text;
    EXPECT_EQ(mpz_pow2abs_p(z), c.expected) << c.text;
    __zorvz_clear(z);
  }
}

class RandomIntegers : public testing::Test {
 protected:
  void SetUp() override {
    __zorv_randinit_default(state);
    __zorvz_init(z);
  }
  void TearDown() override {
    __zorvz_clear(z);
    __zorv_randclear(state);
  }
  // Bits in use of z's magnitude.
  uint32_t bit_length() const {
    const int32_t n = z->size < 0 ? -z->size : z->size;
    return n == 0 ? 0 : 64 * (n - 1) + std::bit_width(z->d[n - 1]);
  }
  zorv_randstate_t state;
  mpz_t z;
};

// A bit count is drawn below the limit, so values stay below 2^(limit - 1)
// and every count from 0 to limit - 1 turns up.
TEST_F(RandomIntegers, BitCountsStayBelowTheLimit) {
  for (uint32_t limit : {1u, 2u, 5u, 70u}) {
    std::vector<int> seen(limit, 0), seen_exact(limit, 0);
    for (int i = 0; i < 2000; i++) {
      mpz_erandomb(z, state, limit);
      ASSERT_LT(bit_length(), limit);
      seen[bit_length()]++;
      mpz_errandomb(z, state, limit);
      ASSERT_LT(bit_length(), limit);
      seen_exact[bit_length()]++;
    }
    // errandomb gives exactly the drawn count, so every count appears.
    for (uint32_t bits = 0; bits < limit; bits++) EXPECT_GT(seen_exact[bits], 0) << limit << " " << bits;
    EXPECT_GT(seen[0], 0) << limit;
  }
}

TEST_F(RandomIntegers, NonzeroFormsNeverLeaveZero) {
  for (uint32_t limit : {1u, 2u, 3u}) {
    bool above_one = false;
    for (int i = 0; i < 500; i++) {
      mpz_erandomb_nonzero(z, state, limit);
      ASSERT_NE(z->size, 0);
      ASSERT_LT(bit_length(), limit == 1 ? 2u : limit);
      above_one |= z->d[0] > 1;
      mpz_errandomb_nonzero(z, state, limit);
      ASSERT_NE(z->size, 0);
    }
    // With a limit of 1 the only bit count is 0, which becomes 1.
    EXPECT_EQ(above_one, limit == 3) << limit;
  }
}

// Each call takes one bit from the generator and negates exactly when it is
// 1; a twin state seeded alike gives the bits independently.
TEST_F(RandomIntegers, NegrandomFollowsOneBitPerCall) {
  zorv_randstate_t twin;
  __zorv_randinit_default(twin);
  __zorvz_set_ui(z, 12345);
  int32_t expected_size = 1;
  int negations = 0;
  for (int i = 0; i < 200; i++) {
    mp_limb_t bit;
    twin->fns->get(twin, &bit, 1);
    if (bit) {
      expected_size = -expected_size;
      negations++;
    }
    mpz_negrandom(z, state);
    ASSERT_EQ(z->size, expected_size) << i;
    ASSERT_EQ(z->d[0], 12345u);
  }
  EXPECT_GT(negations, 50);
  EXPECT_LT(negations, 150);
  __zorv_randclear(twin);
}

TEST(Clobber, WritesRecognisableJunk) {
  mpz_t z;
  ASSERT_EQ(__zorvz_init_set_str(z, "0x123456789abcdef0123456789abcdef0123", 0), 0);
  __zorvz_realloc(z, 5);
  mpz_clobber(z);
  EXPECT_EQ(z->alloc, 5);
  EXPECT_EQ(z->size, 14613198);
  EXPECT_EQ(z->d[0], 0xdeadbeefu);
  for (int i = 1; i < 5; i++) EXPECT_EQ(z->d[i], 0u) << i;
  __zorvz_clear(z);

  mpz_t empty;
  __zorvz_init(empty);
  mpz_clobber(empty);
  EXPECT_EQ(empty->alloc, 0);
  EXPECT_EQ(empty->size, 0);
  EXPECT_EQ(empty->d, nullptr);
}

// The global state is created unseeded when urandom finds none, so its
// first limb is the first two published outputs of the Mersenne Twister for
// its default seed, the first one low.
TEST(Urandom, DrawsFromTheGlobalState) {
  tests_rand_end();
  EXPECT_EQ(urandom(), uint64_t{581869302} << 32 | 3499211612u);
  EXPECT_EQ(__zorv_rands_initialized, 1);
  EXPECT_NE(urandom(), urandom());
  tests_rand_end();
}

const std::vector<std::string> ALGORITHM_NAMES = {
    "zorv_randinit_default",
    "zorv_randinit_mt",
    "zorv_randinit_lc_2exp_size 8",
    "zorv_randinit_lc_2exp_size 16",
    "zorv_randinit_lc_2exp_size 128",
    "zorv_randinit_lc_2exp a=0 c=0 m=8",
    "zorv_randinit_lc_2exp a=0 c=0xFF m=8",
};

std::vector<std::string> visited;
std::vector<std::vector<mp_limb_t>> fresh_draws, seeded_draws;

// Four limbs from the fresh state, then four more after seeding it.
void record_algorithm(const char *name, zorv_randstate_ptr state) {
  visited.push_back(name);
  std::vector<mp_limb_t> fresh(4), seeded(4);
  state->fns->get(state, fresh.data(), 256);
  __zorv_randseed_ui(state, 2024);
  state->fns->get(state, seeded.data(), 256);
  fresh_draws.push_back(fresh);
  seeded_draws.push_back(seeded);
}

bool all_equal(const std::vector<mp_limb_t> &limbs) {
  return std::equal(limbs.begin() + 1, limbs.end(), limbs.begin());
}

TEST(CallRandAlgs, VisitsTheSevenAlgorithmsInOrder) {
  visited.clear();
  fresh_draws.clear();
  seeded_draws.clear();
  call_rand_algs(record_algorithm);
  ASSERT_EQ(visited, ALGORITHM_NAMES);
  // The generators proper give varied limbs whether seeded or not.
  for (size_t i = 0; i < 5; i++) {
    EXPECT_FALSE(all_equal(fresh_draws[i])) << visited[i];
    EXPECT_FALSE(all_equal(seeded_draws[i])) << visited[i];
    EXPECT_NE(fresh_draws[i], seeded_draws[i]) << visited[i];
  }
  // The default algorithm is the Mersenne Twister.
  EXPECT_EQ(fresh_draws[0], fresh_draws[1]);
  EXPECT_EQ(seeded_draws[0], seeded_draws[1]);
  // a = 0 makes X = c after every step whatever the seed, and the top 4 of
  // its 8 bits are all the output.
  const std::vector<mp_limb_t> zeros(4, 0), ones(4, ~mp_limb_t{0});
  EXPECT_EQ(fresh_draws[5], zeros);
  EXPECT_EQ(seeded_draws[5], zeros);
  EXPECT_EQ(fresh_draws[6], ones);
  EXPECT_EQ(seeded_draws[6], ones);
}

// Under the tracker every state's memory is tracked while the callback runs
// and all of it is released at the end.  The tracker stays installed for the
// rest of a process, so this runs in a child of its own.
TEST(CallRandAlgs, ReleasesEveryStateUnderTheTracker) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string names;
  for (const std::string &name : ALGORITHM_NAMES) names += name + "\n";
  EXPECT_EXIT(
      {
        tests_memory_start();
        call_rand_algs([](const char *name, zorv_randstate_ptr state) {
          if (!tests_memory_valid(state->seed.d)) std::abort();
          mpz_t z;
          __zorvz_init(z);
          __zorv_randseed_ui(state, 7);
          __zorvz_urandomb(z, state, 300);
          __zorvz_clear(z);
          std::fprintf(stderr, "%s\n", name);
        });
        tests_memory_end();
        std::exit(0);
      },
      testing::ExitedWithCode(0), exactly(names));
}

}  // namespace
