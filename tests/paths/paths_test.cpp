// Every path of the limb routines in one process, as Go's math/big compares
// addVV with addVV_g: each implementation of the table of paths
// (zorv/paths.h) that this processor can run against its routine's portable
// twin, over sizes 0 to 300 and edge operands, in every overlap that zorv.h
// allows; each routine's dispatch with features turned off, as a processor
// without them would take it; what the library answers about its paths; and
// the parsing of ZORV_CPU.
//
// The program is built from the library's own objects, not linked to the
// shared library, so that it reaches the implementations and the features in
// force (zorv::features_in_force), which the library does not export.
#include "paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/oracle.h"

namespace {

using zorv::ADX;
using zorv::AVX;
using zorv::AVX2;
using zorv::BMI2;
using zorv::MAX_SIZE;
using zorv::X86_64;
constexpr uint32_t ALL = zorv::ALL_FEATURES;
// The features of two processors of the emulation runs.
constexpr uint32_t HASWELL = X86_64 | BMI2 | AVX | AVX2, SANDY_BRIDGE = X86_64 | AVX;

// The largest size that the comparisons take.
constexpr mp_size_t MAX_COMPARED = 300;

// Limbs in front of and behind every area, which no routine may change.
constexpr size_t GUARDS = 2;

// The features in force for the life of this object; the library's own
// afterwards.
class FeaturesInForce {
 public:
  explicit FeaturesInForce(uint32_t features) { zorv::features_in_force = features; }
  ~FeaturesInForce() { zorv::features_in_force = saved_; }
  FeaturesInForce(const FeaturesInForce &) = delete;
  FeaturesInForce &operator=(const FeaturesInForce &) = delete;

 private:
  uint32_t saved_ = zorv::features_in_force;
};

// ---- Operands ----

// A comparison of every case, or of a sample at each size that is enough to
// show which path a dispatch takes: one operand, two multipliers, the nearest
// and the farthest overlap.
enum class Cases { ALL, SAMPLE };

// The cases of the comparisons of implementations: a sample when
// ZORV_PATHS_SAMPLE is set, for a run under emulation, where each case costs
// tens of times as much.
Cases implementation_cases() { return std::getenv("ZORV_PATHS_SAMPLE") != nullptr ? Cases::SAMPLE : Cases::ALL; }

// The operands of n limbs that each comparison takes: zero, all ones, one
// bit set and one bit clear (at places spread over the sizes), runs of ones
// and zeros that cross limbs, uniform limbs, and limbs at the edges of
// carries (oracle::random_limbs).
std::vector<Limbs> operands(size_t n, std::mt19937_64 &gen, Cases cases) {
  if (cases == Cases::SAMPLE) return {oracle::random_limbs(gen, n)};
  std::vector<Limbs> out{Limbs(n, 0), Limbs(n, ONES)};
  if (n == 0) return out;
  const size_t bit = gen() % (64 * n);
  Limbs one_bit(n, 0), one_clear(n, ONES), runs(n);
  one_bit[bit / 64] = mp_limb_t{1} << (bit % 64);
  one_clear[bit / 64] = ~one_bit[bit / 64];
  bool ones = gen() & 1;
  for (size_t i = 0; i < 64 * n;) {
    const size_t run = 1 + gen() % 96;
    for (size_t j = i; j < i + run && j < 64 * n; j++) {
      if (ones) runs[j / 64] |= mp_limb_t{1} << (j % 64);
    }
    i += run;
    ones = !ones;
  }
  out.insert(out.end(), {one_bit, one_clear, runs, oracle::uniform_limbs(gen, n), oracle::random_limbs(gen, n)});
  return out;
}

// Multipliers and divisors at the edges of a limb, and two drawn, of every
// width.
std::vector<mp_limb_t> limb_values(std::mt19937_64 &gen, Cases cases) {
  if (cases == Cases::SAMPLE) return {ONES, gen() >> (gen() % 64)};
  return {0, 1, 2, 3, HIGH_BIT - 1, HIGH_BIT, ONES - 1, ONES, gen(), gen() >> (gen() % 64)};
}

// Where the destination lies against a source of n limbs when the routine
// allows it below or above: a distance of 1 to 8 limbs and 15 to 17 (vectors
// of 4 limbs, loops of 8 and 16), half the size, and one short of the size.
std::vector<size_t> distances(size_t n, Cases cases) {
  std::vector<size_t> out;
  const auto add = [&](size_t d) {
    if (d >= 1 && d < n && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  };
  add(1);
  add(n - 1);
  if (cases == Cases::SAMPLE) return out;
  for (size_t d : {size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{6}, size_t{7}, size_t{8}, size_t{15}, size_t{16},
                   size_t{17}, n / 2}) {
    add(d);
  }
  return out;
}

// ---- Running two implementations on the same area ----

// An area of limbs: the vectors one after the other, with GUARDS limbs
// before and after them, in which a call finds its operands at fixed
// offsets.
Limbs area_of(std::initializer_list<const Limbs *> vectors) {
  Limbs area(GUARDS, GUARD);
  for (const Limbs *v : vectors) area.insert(area.end(), v->begin(), v->end());
  area.insert(area.end(), GUARDS, GUARD);
  return area;
}

// Runs call(fast) and call(twin), each on its own copy of area, and expects
// the same value returned and the same area afterwards: the same limbs
// written, and nothing else touched, as the twin touches nothing else.
template <typename Function, typename Call>
testing::AssertionResult alike(Function *fast, Function *twin, const Limbs &area, Call call) {
  static Limbs fast_area, twin_area;  // kept from call to call, which spares an allocation each
  fast_area.assign(area.begin(), area.end());
  twin_area.assign(area.begin(), area.end());
  const mp_limb_t fast_value = call(fast, fast_area.data() + GUARDS);
  const mp_limb_t twin_value = call(twin, twin_area.data() + GUARDS);
  if (fast_value != twin_value) {
    return testing::AssertionFailure() << "returned " << std::hex << fast_value << ", the twin " << twin_value;
  }
  for (size_t i = 0; i < area.size(); i++) {
    if (fast_area[i] != twin_area[i]) {
      return testing::AssertionFailure() << "limb " << i << " of the area (" << GUARDS << " guard limbs first) is "
                                         << std::hex << fast_area[i] << ", the twin's " << twin_area[i];
    }
  }
  return testing::AssertionSuccess();
}

// What a comparison needs of a routine's entry: its function and sizes; and
// which cases to compare.
template <typename Function>
struct Compared {
  Function *function;
  mp_size_t min_size, max_size;
  Cases cases;
};

// The sizes of fast from the routine's least (zorv.h) on, up to MAX_COMPARED.
template <typename Function>
std::vector<size_t> sizes(const Compared<Function> &fast, mp_size_t least) {
  std::vector<size_t> out;
  for (mp_size_t n = std::max(fast.min_size, least); n <= std::min(fast.max_size, MAX_COMPARED); n++) out.push_back(n);
  return out;
}

// ---- The comparisons, one for each form of routine ----

using AddN = decltype(__zorvn_add_n);
using Mul1 = decltype(__zorvn_mul_1);
using Addaddmul = decltype(__zorvn_addaddmul_1msb0);
using Shift = decltype(__zorvn_lshift);
using Copy = decltype(__zorvn_copyi);
using Mod1 = decltype(__zorvn_mod_1);
using Basecase = decltype(zorv::mul_basecase);

// The layouts of a routine of two sources of n limbs and a destination, in
// an area of the first source, the second and n limbs more: the offsets of
// the destination and of the second source.
struct TwoSources {
  size_t rp, second;
  const char *layout;
};

std::vector<TwoSources> two_sources(size_t n) {
  return {{2 * n, n, "rp apart"},
          {0, n, "rp on the first source"},
          {n, n, "rp on the second source"},
          {2 * n, 0, "both sources one vector, rp apart"},
          {0, 0, "rp and both sources one vector"}};
}

// add_n, sub_n: rp apart, on s1, on s2; s1 and s2 one vector, with rp apart
// and on it.
void compare_add_n(const Compared<AddN> &fast, AddN *twin) {
  std::mt19937_64 gen(1);
  for (size_t n : sizes(fast, 1)) {
    const std::vector<Limbs> values = operands(n, gen, fast.cases);
    const Limbs room = oracle::uniform_limbs(gen, n);
    for (const Limbs &a : values) {
      for (const Limbs &b : values) {
        const Limbs area = area_of({&a, &b, &room});
        for (const TwoSources &at : two_sources(n)) {
          ASSERT_TRUE(
              alike(fast.function, twin, area,
                    [&](AddN *f, mp_limb_t *p) { return f(p + at.rp, p, p + at.second, static_cast<mp_size_t>(n)); }))
              << at.layout << ", n = " << n;
        }
      }
    }
  }
}

// mul_1: rp apart, on ap, and below it by each distance.
void compare_mul_1(const Compared<Mul1> &fast, Mul1 *twin) {
  std::mt19937_64 gen(2);
  for (size_t n : sizes(fast, 1)) {
    const std::vector<mp_limb_t> multipliers = limb_values(gen, fast.cases);
    const Limbs room = oracle::uniform_limbs(gen, n);
    for (const Limbs &a : operands(n, gen, fast.cases)) {
      for (size_t k = 0; k < multipliers.size(); k++) {
        const mp_limb_t u = multipliers[k];
        const auto product = [=](size_t rp, size_t ap) {
          return [=](Mul1 *f, mp_limb_t *p) { return f(p + rp, p + ap, static_cast<mp_size_t>(n), u); };
        };
        const Limbs area = area_of({&a, &room});
        ASSERT_TRUE(alike(fast.function, twin, area, product(n, 0))) << "rp apart, n = " << n << ", u = " << u;
        ASSERT_TRUE(alike(fast.function, twin, area, product(0, 0))) << "rp on ap, n = " << n << ", u = " << u;
        // The order of the reads and writes does not depend on the
        // multiplier: the overlaps take the first and the last.
        if (k != 0 && k + 1 != multipliers.size()) continue;
        const Limbs room_first = area_of({&room, &a});
        for (size_t d : distances(n, fast.cases)) {
          ASSERT_TRUE(alike(fast.function, twin, room_first, product(n - d, n)))
              << "rp below ap by " << d << ", n = " << n << ", u = " << u;
        }
      }
    }
  }
}

// addmul_1, submul_1: rp apart from bp, holding its own operand, and rp on
// bp.
void compare_addmul_1(const Compared<Mul1> &fast, Mul1 *twin) {
  std::mt19937_64 gen(3);
  for (size_t n : sizes(fast, 1)) {
    const std::vector<mp_limb_t> multipliers = limb_values(gen, fast.cases);
    const std::vector<Limbs> values = operands(n, gen, fast.cases);
    for (size_t i = 0; i < values.size(); i++) {
      const Limbs &b = values[i], &r = values[(i + 3) % values.size()];
      for (mp_limb_t v : multipliers) {
        const Limbs area = area_of({&b, &r});
        for (size_t rp : {n, size_t{0}}) {
          ASSERT_TRUE(alike(fast.function, twin, area,
                            [&](Mul1 *f, mp_limb_t *p) { return f(p + rp, p, static_cast<mp_size_t>(n), v); }))
              << (rp == 0 ? "rp on bp" : "rp apart") << ", n = " << n << ", v = " << v;
        }
      }
    }
  }
}

// addaddmul_1msb0, for u and v below 2^63: rp apart, on ap, on bp; ap and
// bp one vector, with rp apart and on it.
void compare_addaddmul(const Compared<Addaddmul> &fast, Addaddmul *twin) {
  std::mt19937_64 gen(4);
  for (size_t n : sizes(fast, 1)) {
    const std::vector<Limbs> values = operands(n, gen, fast.cases);
    const mp_limb_t multipliers[] = {0, 1, HIGH_BIT - 1, gen() >> 1, gen() >> (1 + gen() % 63)};
    const Limbs room = oracle::uniform_limbs(gen, n);
    for (size_t i = 0; i < values.size(); i++) {
      const Limbs &a = values[i], &b = values[(i + 2) % values.size()];
      for (size_t j = 0; j < std::size(multipliers); j++) {
        const mp_limb_t u = multipliers[j], v = multipliers[(i + j) % std::size(multipliers)];
        const Limbs area = area_of({&a, &b, &room});
        for (const TwoSources &at : two_sources(n)) {
          ASSERT_TRUE(alike(fast.function, twin, area,
                            [&](Addaddmul *f, mp_limb_t *p) {
                              return f(p + at.rp, p, p + at.second, static_cast<mp_size_t>(n), u, v);
                            }))
              << at.layout << ", n = " << n << ", u = " << u << ", v = " << v;
        }
      }
    }
  }
}

// lshift (rp apart, on sp, above it) and rshift (rp apart, on sp, below it),
// for counts at the edges and in the middle of a limb.
void compare_shift(const Compared<Shift> &fast, Shift *twin, bool left) {
  std::mt19937_64 gen(5);
  for (size_t n : sizes(fast, 1)) {
    const Limbs room = oracle::uniform_limbs(gen, n);
    for (const Limbs &s : operands(n, gen, fast.cases)) {
      // lshift: sp first, rp at or above it; rshift: rp at or below sp.
      const Limbs area = left ? area_of({&s, &room}) : area_of({&room, &s});
      const size_t sp = left ? 0 : n;
      const uint32_t counts[] = {1, 2, 31, 32, 33, 62, 63, 1 + static_cast<uint32_t>(gen() % 63)};
      for (uint32_t cnt : counts) {
        const auto shift = [=](size_t rp) {
          return [=](Shift *f, mp_limb_t *p) { return f(p + rp, p + sp, static_cast<mp_size_t>(n), cnt); };
        };
        ASSERT_TRUE(alike(fast.function, twin, area, shift(n - sp))) << "rp apart, n = " << n << ", cnt = " << cnt;
        ASSERT_TRUE(alike(fast.function, twin, area, shift(sp))) << "rp on sp, n = " << n << ", cnt = " << cnt;
        // The order of the reads and writes does not depend on the count:
        // the overlaps take the first and the last.
        if (cnt != counts[0] && cnt != counts[std::size(counts) - 1]) continue;
        for (size_t d : distances(n, fast.cases)) {
          ASSERT_TRUE(alike(fast.function, twin, area, shift(left ? d : sp - d)))
              << "rp " << (left ? "above" : "below") << " sp by " << d << ", n = " << n << ", cnt = " << cnt;
        }
      }
    }
  }
}

// copyi: rp apart, on sp, below it.
void compare_copyi(const Compared<Copy> &fast, Copy *twin) {
  std::mt19937_64 gen(6);
  for (size_t n : sizes(fast, 0)) {
    const Limbs room = oracle::uniform_limbs(gen, n);
    for (const Limbs &s : operands(n, gen, fast.cases)) {
      const Limbs area = area_of({&room, &s});  // rp at the start of room, or on sp, or between
      const auto copy = [=](size_t rp) {
        return [=](Copy *f, mp_limb_t *p) {
          f(p + rp, p + n, static_cast<mp_size_t>(n));
          return mp_limb_t{0};
        };
      };
      ASSERT_TRUE(alike(fast.function, twin, area, copy(0))) << "rp apart, n = " << n;
      ASSERT_TRUE(alike(fast.function, twin, area, copy(n))) << "rp on sp, n = " << n;
      for (size_t d : distances(n, fast.cases)) {
        ASSERT_TRUE(alike(fast.function, twin, area, copy(n - d))) << "rp below sp by " << d << ", n = " << n;
      }
    }
  }
}

// mod_1, for divisors of every width, normalised or not, 1 among them.
void compare_mod_1(const Compared<Mod1> &fast, Mod1 *twin) {
  std::mt19937_64 gen(7);
  for (size_t n : sizes(fast, 0)) {
    std::vector<mp_limb_t> divisors = limb_values(gen, fast.cases);
    divisors.erase(std::remove(divisors.begin(), divisors.end(), mp_limb_t{0}), divisors.end());
    for (const Limbs &a : operands(n, gen, fast.cases)) {
      for (mp_limb_t d : divisors) {
        ASSERT_TRUE(alike(fast.function, twin, area_of({&a}),
                          [&](Mod1 *f, mp_limb_t *p) { return f(p, static_cast<mp_size_t>(n), d); }))
            << "n = " << n << ", d = " << d;
      }
    }
  }
}

// The products' base case: rp apart from ap and bp, and ap and bp one
// vector, as the Toom products call it for a square.
void compare_basecase(const Compared<Basecase> &fast, Basecase *twin) {
  std::mt19937_64 gen(8);
  for (size_t n : sizes(fast, 1)) {
    const std::vector<Limbs> values = operands(n, gen, fast.cases);
    const Limbs room(2 * n, 0);
    for (size_t i = 0; i < values.size(); i++) {
      const Limbs &a = values[i], &b = values[(i + 3) % values.size()];
      const Limbs area = area_of({&a, &b, &room});
      for (size_t second : {n, size_t{0}}) {
        ASSERT_TRUE(alike(fast.function, twin, area,
                          [&](Basecase *f, mp_limb_t *p) {
                            f(p + 2 * n, p, p + second, static_cast<mp_size_t>(n));
                            return mp_limb_t{0};
                          }))
            << (second == 0 ? "ap and bp one vector" : "ap and bp apart") << ", n = " << n;
      }
    }
  }
}

// ---- The cases: every fast implementation of the table ----

// One implementation to compare with its twin, or one routine's dispatch.
struct PathCase {
  std::string name;
  uint32_t needs;
  std::function<void()> compare;
};

// GoogleTest names a case by its implementation.
void PrintTo(const PathCase &c, std::ostream *out) { *out << c.name; }

// The words of a set of features, as the library writes them.
std::string feature_words(uint32_t features) {
  std::string out;
  for (int i = 0; i < zorv::FEATURE_COUNT; i++) {
    if ((features >> i & 1) == 0) continue;
    if (!out.empty()) out += ',';
    out += zorv::FEATURE_NAMES[i];
  }
  return out;
}

// Every routine of the table with more than one implementation, with its
// comparison and its dispatch (the internal name, which the exported one
// is).
struct ComparedRoutine {
  const char *name;
  std::function<void(std::vector<PathCase> &)> add_implementations;
  std::function<void()> compare_dispatch;
};

template <const auto &r, typename Compare>
ComparedRoutine compared(Compare compare, decltype(r.implementations[0].function) dispatch) {
  using Function = std::remove_pointer_t<decltype(dispatch)>;
  Function *twin = r.implementations.back().function;
  return {r.name,
          [=](std::vector<PathCase> &cases) {
            for (size_t i = 0; i + 1 < r.implementations.size(); i++) {
              const auto &entry = r.implementations[i];
              cases.push_back(
                  {entry.name, entry.needs, [=] {
                     compare(Compared<Function>{entry.function, entry.min_size, entry.max_size, implementation_cases()},
                             twin);
                   }});
            }
          },
          [=] {
            compare(Compared<Function>{dispatch, 0, MAX_SIZE, Cases::SAMPLE}, twin);
          }};
}

const std::vector<ComparedRoutine> &compared_routines() {
  namespace paths = zorv::paths;
  static const std::vector<ComparedRoutine> routines{
      compared<paths::ADD_N>(compare_add_n, zorv::add_n),
      compared<paths::SUB_N>(compare_add_n, zorv::sub_n),
      compared<paths::MUL_1>(compare_mul_1, zorv::mul_1),
      compared<paths::ADDMUL_1>(compare_addmul_1, zorv::addmul_1),
      compared<paths::SUBMUL_1>(compare_addmul_1, zorv::submul_1),
      compared<paths::ADDADDMUL_1MSB0>(compare_addaddmul, zorv::addaddmul_1msb0),
      compared<paths::LSHIFT>([](const Compared<Shift> &f, Shift *t) { compare_shift(f, t, true); }, zorv::lshift),
      compared<paths::RSHIFT>([](const Compared<Shift> &f, Shift *t) { compare_shift(f, t, false); }, zorv::rshift),
      compared<paths::COPYI>(compare_copyi, zorv::copyi),
      compared<paths::MOD_1>(compare_mod_1, zorv::mod_1),
      compared<paths::MUL_BASECASE>(compare_basecase, zorv::mul_basecase),
  };
  return routines;
}

std::vector<PathCase> implementations() {
  std::vector<PathCase> cases;
  for (const ComparedRoutine &r : compared_routines()) r.add_implementations(cases);
  return cases;
}

class Path : public testing::TestWithParam<PathCase> {};

TEST_P(Path, MatchesItsPortableTwin) {
  const PathCase &c = GetParam();
  const uint32_t missing = c.needs & ~zorv::processor_features();
  if (missing != 0) GTEST_SKIP() << c.name << " needs " << feature_words(missing) << ", which this processor lacks";
  c.compare();
}

INSTANTIATE_TEST_SUITE_P(Table, Path, testing::ValuesIn(implementations()),
                         [](const testing::TestParamInfo<PathCase> &info) { return info.param.name; });

// Any routine of the table with a second implementation has a comparison
// here.
TEST(Table, EveryRoutineOfSeveralImplementationsIsCompared) {
  zorv::paths::for_each_routine([](const auto &r) {
    const bool compared = std::any_of(compared_routines().begin(), compared_routines().end(),
                                      [&](const ComparedRoutine &c) { return std::string(c.name) == r.name; });
    EXPECT_TRUE(compared || r.implementations.size() == 1) << r.name << " has no comparison in this test";
  });
}

// ---- The dispatch, with features turned off ----

// Under every set of features that this processor has less one of them, and
// under none, each routine's dispatch takes a path that agrees with the twin
// at every size, and the library names a path that needs no feature outside
// the set and takes the size.
TEST(Dispatch, WithFeaturesTurnedOffAgreesWithTheTwin) {
  const uint32_t found = zorv::processor_features();
  std::vector<uint32_t> sets{found, 0};
  for (int i = 0; i < zorv::FEATURE_COUNT; i++) {
    if (found >> i & 1) sets.push_back(found & ~(1u << i));
  }
  for (uint32_t set : sets) {
    SCOPED_TRACE("features " + feature_words(set));
    const FeaturesInForce in_force(set);
    for (const ComparedRoutine &r : compared_routines()) {
      SCOPED_TRACE(r.name);
      r.compare_dispatch();
      if (HasFatalFailure()) return;
    }
    zorv::paths::for_each_routine([&](const auto &r) {
      for (mp_size_t n = 0; n <= MAX_COMPARED; n++) {
        mp_size_t last = -1;
        const char *name = __zorv_implementation(r.name, n, &last);
        ASSERT_NE(name, nullptr) << r.name;
        const auto entry = std::find_if(r.implementations.begin(), r.implementations.end(),
                                        [&](const auto &e) { return std::string(e.name) == name; });
        ASSERT_NE(entry, r.implementations.end()) << name;
        EXPECT_EQ(entry->needs & ~set, 0u) << name << " at " << n;
        EXPECT_TRUE(n >= entry->min_size && n <= entry->max_size) << name << " at " << n;
        ASSERT_GE(last, n) << name;
        if (last < MAX_SIZE) {
          EXPECT_STRNE(__zorv_implementation(r.name, last + 1, nullptr), name) << last + 1;
        }
        if (last > n) {
          EXPECT_STREQ(__zorv_implementation(r.name, last, nullptr), name) << last;
        }
      }
    });
  }
}

// ---- What the library answers ----

#ifdef ZORV_X86_ASM

// The paths that the table gives, written out by hand: for a set of
// features, the routine and size asked about, the name answered, and the
// last size of that name.
struct Answer {
  uint32_t features;
  const char *routine;
  mp_size_t n;
  const char *name;
  mp_size_t last;
};

TEST(Query, NamesThePathOfEachSize) {
  const Answer answers[] = {
      {ALL, "add_n", 0, "add_n_x86_64", MAX_SIZE},
      {0, "sub_n", 9, "sub_n_portable", MAX_SIZE},
      {ALL, "mul_1", 3, "mul_1_portable", 3},
      {ALL, "mul_1", 4, "mul_1_bmi2", MAX_SIZE},
      {HASWELL, "mul_1", 4, "mul_1_bmi2", MAX_SIZE},
      {ALL & ~BMI2, "mul_1", 100, "mul_1_portable", MAX_SIZE},
      {ALL, "addmul_1", 4, "addmul_1_adx", MAX_SIZE},
      {HASWELL, "addmul_1", 4, "addmul_1_portable", MAX_SIZE},
      {X86_64 | ADX, "addmul_1", 0, "addmul_1_portable", MAX_SIZE},
      {ALL, "submul_1", 3, "submul_1_portable", 3},
      {ALL, "submul_1", 4, "submul_1_adx", MAX_SIZE},
      {HASWELL, "submul_1", 4, "submul_1_portable", MAX_SIZE},
      {ALL, "addaddmul_1msb0", 1, "addaddmul_1msb0_portable", 1},
      {ALL, "addaddmul_1msb0", 2, "addaddmul_1msb0_adx_2to7", 7},
      {ALL, "addaddmul_1msb0", 8, "addaddmul_1msb0_adx", MAX_SIZE},
      {HASWELL, "addaddmul_1msb0", 5, "addaddmul_1msb0_portable", MAX_SIZE},
      {ALL, "copyi", 0, "copyi_portable", 3},
      {ALL, "copyi", 4, "copyi_avx_4to7", 7},
      {ALL, "copyi", 15, "copyi_avx_8to15", 15},
      {SANDY_BRIDGE, "copyi", 16, "copyi_avx", MAX_SIZE},
      {ALL & ~AVX, "copyi", 16, "copyi_portable", MAX_SIZE},
      {ALL, "lshift", 1, "lshift_portable", 11},
      {ALL, "rshift", 12, "rshift_avx2", MAX_SIZE},
      {SANDY_BRIDGE, "lshift", 12, "lshift_portable", MAX_SIZE},
      {ALL & ~AVX, "rshift", 12, "rshift_portable", MAX_SIZE},
      {ALL, "mod_1", 0, "mod_1_serial", 15},
      {0, "mod_1", 16, "mod_1_folded", MAX_SIZE},
      {ALL, "add_1", 1, "add_1_portable", MAX_SIZE},
      {ALL, "zero_p", 0, "zero_p_portable", MAX_SIZE},
      {ALL, "sbpi1_bdiv_q", 48, "sbpi1_bdiv_q_portable", MAX_SIZE},
      {ALL, "toom6h_mul", 3000, "toom6h_mul_portable", MAX_SIZE},
      {ALL, "mul_basecase", 1, "mul_basecase_bmi2", MAX_SIZE},
      {X86_64 | ADX, "mul_basecase", 30, "mul_basecase_portable", MAX_SIZE},
  };
  for (const Answer &a : answers) {
    const FeaturesInForce in_force(a.features);
    mp_size_t last = -1;
    EXPECT_STREQ(__zorv_implementation(a.routine, a.n, &last), a.name) << a.routine << " at " << a.n;
    EXPECT_EQ(last, a.last) << a.routine << " at " << a.n;
  }
}

#endif

TEST(Query, KnowsTheTableAlone) {
  mp_size_t last = 7;
  for (const char *routine : {"", "mul", "mul_1 ", "__zorvn_mul_1", "toom8_mul", "random"}) {
    EXPECT_EQ(__zorv_implementation(routine, 1, &last), nullptr) << "'" << routine << "'";
  }
  EXPECT_EQ(__zorv_implementation(nullptr, 1, &last), nullptr);
  EXPECT_EQ(__zorv_implementation("mul_1", -1, &last), nullptr);
  EXPECT_EQ(last, 7);
  // Every checked routine answers, with a name of its own.
  for (const char *routine :
       {"addaddmul_1msb0", "add_n", "sub_n", "add_1", "sub_1", "mul_1", "addmul_1", "lshift", "rshift", "cmp", "zero_p",
        "copyi", "mod_1", "sbpi1_bdiv_q", "toom22_mul", "toom33_mul", "toom44_mul", "toom6h_mul"}) {
    const char *name = __zorv_implementation(routine, 0, nullptr);
    ASSERT_NE(name, nullptr) << routine;
    EXPECT_EQ(std::string(name).rfind(std::string(routine) + "_", 0), 0u) << name;
  }
}

TEST(CpuFeatures, WritesTheWordsOfEachSet) {
  const std::pair<uint32_t, const char *> sets[] = {
      {0, ""}, {ALL, "x86_64,bmi2,adx,avx,avx2"}, {ADX | AVX, "adx,avx"}, {X86_64, "x86_64"}, {AVX2, "avx2"}};
  for (auto [set, words] : sets) {
    const FeaturesInForce in_force(set);
    EXPECT_STREQ(__zorv_cpu_features(1), words);
  }
  EXPECT_EQ(__zorv_cpu_features(0), feature_words(zorv::processor_features()));
}

// ---- ZORV_CPU ----

std::vector<std::string> ignored_words;

void collect_ignored(const char *word, size_t length) { ignored_words.emplace_back(word, length); }

TEST(CpuMask, TurnsFeaturesOffAndNeverOn) {
  struct Mask {
    uint32_t found;
    const char *mask;
    uint32_t left;
    std::vector<std::string> ignored;
  };
  const Mask masks[] = {
      {ALL, nullptr, ALL, {}},
      {ALL, "", ALL, {}},
      {ALL, "portable", 0, {}},
      {ALL, "-adx,-avx2", ALL & ~ADX & ~AVX2, {}},
      {ALL, "-bmi2", ALL & ~BMI2, {}},
      {ALL, "-x86_64", ALL & ~X86_64, {}},
      {ALL, "-avx", ALL & ~AVX, {}},
      {HASWELL, "-adx", HASWELL, {}},
      {X86_64, "adx,+bmi2", X86_64, {"adx", "+bmi2"}},
      {ALL, "foo,-adx", ALL & ~ADX, {"foo"}},
      {ALL, "-adx,,-bmi2,", ALL & ~ADX & ~BMI2, {}},
      {ALL, "portable,-bogus", 0, {"-bogus"}},
      {ALL, "-ADX, -avx2,-,-portable", ALL, {"-ADX", " -avx2", "-", "-portable"}},
      {ALL, "-avx2-adx", ALL, {"-avx2-adx"}},
  };
  for (const Mask &m : masks) {
    ignored_words.clear();
    EXPECT_EQ(zorv::apply_cpu_mask(m.found, m.mask, collect_ignored), m.left) << (m.mask ? m.mask : "(unset)");
    EXPECT_EQ(ignored_words, m.ignored) << (m.mask ? m.mask : "(unset)");
  }
}

}  // namespace
