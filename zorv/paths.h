// The table of paths: every implementation of every limb routine of the
// table, with the processor features it needs and the sizes it takes.  A
// routine with more than one implementation calls dispatch(), which reads
// its table; __zorv_implementation (paths.cpp) answers from the same table,
// and the tests run every implementation from it.
//
// Adding an implementation takes:
//   1. its definition in the routine's file, under the name
//      <routine>_<what it needs> (mul_1_bmi2, copyi_avx_8to15, ...), with a
//      target attribute for what the compiler must allow in it;
//   2. its declaration below, and its entry in the routine's table, before
//      the entries it should win over, with the features it needs and the
//      sizes it takes as named constants;
//   3. where it needs a feature that is not in Feature yet, the bit, its name
//      in FEATURE_NAMES and its test in processor_features() (cpu.cpp).
// tests/paths_test.cpp then runs it against the routine's portable twin on
// every processor that has its features, the checks run it under the masks
// that take it, and README's table of paths lists it.
#ifndef ZORV_PATHS_H
#define ZORV_PATHS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "internal.h"

namespace zorv {

// ---- Processor features ----

// The features that a path may need, one bit each.  X86_64 is the base
// instruction set, which every x86-64 processor has: each path in assembly
// needs it, so that turning it off leaves the portable C++ alone.
enum Feature : uint32_t {
  X86_64 = 1u << 0,
  BMI2 = 1u << 1,  // mulx, shlx, shrx
  ADX = 1u << 2,   // adcx, adox
  AVX = 1u << 3,   // 256-bit vector loads and stores, and a system that saves the ymm registers
  AVX2 = 1u << 4,  // 256-bit integer arithmetic
};

// The features' names, bit 0 first: the words of ZORV_CPU (after a '-') and
// of __zorv_cpu_features.
constexpr std::string_view FEATURE_NAMES[] = {"x86_64", "bmi2", "adx", "avx", "avx2"};
constexpr int FEATURE_COUNT = static_cast<int>(std::size(FEATURE_NAMES));
constexpr uint32_t ALL_FEATURES = (1u << FEATURE_COUNT) - 1;
static_assert(AVX2 == 1u << (FEATURE_COUNT - 1), "a Feature without its name, or a name without its Feature");

// The features of this processor that the paths can use, from cpuid (and,
// for the vector registers, from the system through xgetbv); none in a build
// without assembly (cpu.cpp).
uint32_t processor_features();

// The features that the paths use: the processor's less those that
// ZORV_CPU turns off, set when the library loads (paths.cpp).  Zero until
// then, so that a call made before it is set takes the portable paths.  A
// test may clear bits of it, as Go's math/big turns off hasADX, to take the
// paths that a processor without those features takes.
extern uint32_t features_in_force;

// The features left on by the words of mask (ZORV_CPU's value, null when it
// is not set): "portable" turns every feature off, "-<feature>" the one
// named; words are separated by commas, and empty words are ignored.  Never
// turns a feature on.  Calls ignored(word, length) for each word it does not
// know, which it otherwise ignores.
uint32_t apply_cpu_mask(uint32_t features, const char *mask, void (*ignored)(const char *word, size_t length));

// ---- Implementations and their tables ----

// The greatest size that a limb routine takes.
constexpr mp_size_t MAX_SIZE = std::numeric_limits<mp_size_t>::max();

template <typename Function>
struct Implementation {
  const char *name;    // <routine>_<what it needs>
  uint32_t needs;      // the features its instructions use
  mp_size_t min_size;  // the sizes for which it is chosen (when no entry
  mp_size_t max_size;  // before it is) and which the tests give it
  Function *function;
};

// A routine's implementations, in order of preference: a call of size n
// takes the first whose features are in force and whose sizes hold n.  The
// last, the portable twin, needs nothing and takes every size, and every
// other one is compared with it.  Up to in_line_max limbs (none for -1) the
// routine runs the portable loop in line, where a call would cost more than
// the loop, so no other entry may take those sizes.
template <typename Function, size_t Count>
struct Routine {
  const char *name;  // the exported name without __zorvn_
  mp_size_t in_line_max;
  std::array<Implementation<Function>, Count> implementations;
};

template <typename Function, size_t Count>
consteval Routine<Function, Count> routine(const char *name, mp_size_t in_line_max,
                                           const Implementation<Function> (&implementations)[Count]) {
  Routine<Function, Count> r{name, in_line_max, {}};
  for (size_t i = 0; i < Count; i++) r.implementations[i] = implementations[i];
  return r;
}

// Whether entry is chosen for size n under features, given that no entry
// before it is.
template <typename Function>
constexpr bool takes(const Implementation<Function> &entry, mp_size_t n, uint32_t features) {
  return n >= entry.min_size && n <= entry.max_size && (features & entry.needs) == entry.needs;
}

// The index of the implementation that a call of size n takes under features.
template <typename Function, size_t Count>
constexpr size_t choose(const Routine<Function, Count> &r, mp_size_t n, uint32_t features) {
  size_t i = 0;
  while (i + 1 < Count && !takes(r.implementations[i], n, features)) i++;
  return i;
}

// The greatest size up to which a call takes the same implementation as one
// of size n (for n >= 0): where the chosen entry's sizes end, or an entry
// before it starts.
template <typename Function, size_t Count>
constexpr mp_size_t last_size_alike(const Routine<Function, Count> &r, mp_size_t n, uint32_t features) {
  const size_t chosen = choose(r, n, features);
  mp_size_t last = r.implementations[chosen].max_size;
  for (size_t i = 0; i < chosen; i++) {
    const Implementation<Function> &entry = r.implementations[i];
    if ((features & entry.needs) == entry.needs && entry.min_size > n && entry.min_size - 1 < last) {
      last = entry.min_size - 1;
    }
  }
  return last;
}

// What the dispatch and the query rely on: names <routine>_..., each once;
// the sizes of each entry a range; the last entry portable and for every
// size; and the sizes run in line taken by no other entry.
template <typename Function, size_t Count>
constexpr bool well_formed(const Routine<Function, Count> &r) {
  const std::string_view routine_name = r.name;
  const Implementation<Function> &twin = r.implementations[Count - 1];
  if (twin.needs != 0 || twin.min_size != 0 || twin.max_size != MAX_SIZE) return false;
  for (size_t i = 0; i < Count; i++) {
    const Implementation<Function> &entry = r.implementations[i];
    const std::string_view name = entry.name;
    if (!name.starts_with(routine_name) || name.size() <= routine_name.size() + 1 || name[routine_name.size()] != '_') {
      return false;
    }
    if ((entry.needs & ~ALL_FEATURES) != 0 || entry.min_size < 0 || entry.min_size > entry.max_size) return false;
    if (i + 1 < Count && entry.min_size <= r.in_line_max) return false;
    for (size_t j = 0; j < i; j++) {
      if (name == r.implementations[j].name) return false;
    }
  }
  return r.in_line_max < MAX_SIZE;
}

// Calls the implementation of r that a call of size n takes, with args:
// each entry is a test of constants and of features_in_force, and a direct
// call, which the compiler may inline.  in_line is the portable loop that
// runs in line up to r.in_line_max limbs.
template <const auto &r, size_t i = 0, typename... Args>
inline auto dispatch_from(mp_size_t n, Args... args) {
  constexpr auto &entry = r.implementations[i];
  if constexpr (i + 1 == r.implementations.size()) {
    return entry.function(args...);
  } else {
    if (takes(entry, n, features_in_force)) return entry.function(args...);
    return dispatch_from<r, i + 1>(n, args...);
  }
}

template <const auto &r, auto in_line = nullptr, typename... Args>
inline auto dispatch(mp_size_t n, Args... args) {
  if constexpr (r.in_line_max >= 0) {
    static_assert(in_line != nullptr, "a routine that runs its loop in line names the loop");
    if (n <= r.in_line_max) return in_line(args...);
  }
  return dispatch_from<r>(n, args...);
}

// ---- The implementations, by file ----

// add.cpp: the carry chains of add_n and sub_n in assembly (adc, sbb), the
// copies in AVX vectors: 4 to 7 limbs in two pairs of 16-byte vectors, 8 to
// 15 in two pairs of 32-byte ones, and from 16 limbs on a loop of 32-byte
// vectors.
mp_limb_t add_n_portable(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
mp_limb_t sub_n_portable(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
void copyi_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n);
#ifdef ZORV_X86_ASM
mp_limb_t add_n_x86_64(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
mp_limb_t sub_n_x86_64(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n);
void copyi_avx_4to7(mp_ptr rp, mp_srcptr sp, mp_size_t n);
void copyi_avx_8to15(mp_ptr rp, mp_srcptr sp, mp_size_t n);
void copyi_avx(mp_ptr rp, mp_srcptr sp, mp_size_t n);
#endif

// mul.cpp: mul_1 through mulx and one adc chain; addmul_1 and submul_1
// through mulx and the two chains of adcx and adox.
mp_limb_t mul_1_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u);
mp_limb_t addmul_1_portable(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v);
mp_limb_t submul_1_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v);
#ifdef ZORV_X86_ASM
mp_limb_t mul_1_bmi2(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u);
mp_limb_t addmul_1_adx(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v);
mp_limb_t submul_1_adx(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v);
#endif

// addaddmul.cpp: the fused product through mulx, adcx and adox, as straight
// line code up to 7 limbs and as a loop from 8 on.
mp_limb_t addaddmul_1msb0_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v);
#ifdef ZORV_X86_ASM
mp_limb_t addaddmul_1msb0_adx_2to7(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v);
mp_limb_t addaddmul_1msb0_adx(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v);
#endif

// shift.cpp: the shifts four limbs a step in AVX2 vectors.
mp_limb_t lshift_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);
mp_limb_t rshift_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);
#ifdef ZORV_X86_ASM
mp_limb_t lshift_avx2(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);
mp_limb_t rshift_avx2(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt);
#endif

// div.cpp: the remainder one limb at a time, or four limbs a step folded
// through B^j mod d, in C++ both.
mp_limb_t mod_1_serial(mp_srcptr ap, mp_size_t n, mp_limb_t d);
mp_limb_t mod_1_folded(mp_srcptr ap, mp_size_t n, mp_limb_t d);

// basecase.cpp: the schoolbook product in passes of four rows, through mulx
// and two short add chains a limb.
void mul_basecase_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
#ifdef ZORV_X86_ASM
void mul_basecase_bmi2(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n);
#endif

namespace paths {

// Sizes, in limbs, from which the fast paths are chosen.
constexpr mp_size_t MUL_1_IN_LINE_MAX = 3;  // mul_1, addmul_1: the loop in line up to here
constexpr mp_size_t ADDADDMUL_IN_LINE_MAX = 1;
constexpr mp_size_t ADDADDMUL_SHORT_MAX = 7;  // the straight-line code of addaddmul_1msb0_adx_2to7
constexpr mp_size_t COPYI_XMM_MIN = 4, COPYI_YMM_MIN = 8, COPYI_LOOP_MIN = 16;
constexpr mp_size_t COPYI_ALIGN_MIN = 64;   // copyi_avx aligns its stores from here
constexpr mp_size_t SHIFT_VECTOR_MIN = 12;  // below it the vector loop does not pay for its setup
constexpr mp_size_t MOD_1_FOLD_MIN = 16;    // from here the folded remainder is the faster
constexpr mp_size_t NONE_IN_LINE = -1;

// An entry of a path in assembly, which a build without assembly leaves out.
#ifdef ZORV_X86_ASM
#define ZORV_ASM_PATH(...) __VA_ARGS__,
#else
#define ZORV_ASM_PATH(...)
#endif

// clang-format off
constexpr Routine ADD_N = routine<decltype(__zorvn_add_n)>("add_n", NONE_IN_LINE, {
    ZORV_ASM_PATH({"add_n_x86_64", X86_64, 0, MAX_SIZE, add_n_x86_64})
    {"add_n_portable", 0, 0, MAX_SIZE, add_n_portable}});
constexpr Routine SUB_N = routine<decltype(__zorvn_sub_n)>("sub_n", NONE_IN_LINE, {
    ZORV_ASM_PATH({"sub_n_x86_64", X86_64, 0, MAX_SIZE, sub_n_x86_64})
    {"sub_n_portable", 0, 0, MAX_SIZE, sub_n_portable}});
constexpr Routine COPYI = routine<decltype(__zorvn_copyi)>("copyi", NONE_IN_LINE, {
    ZORV_ASM_PATH({"copyi_avx_4to7", X86_64 | AVX, COPYI_XMM_MIN, COPYI_YMM_MIN - 1, copyi_avx_4to7})
    ZORV_ASM_PATH({"copyi_avx_8to15", X86_64 | AVX, COPYI_YMM_MIN, COPYI_LOOP_MIN - 1, copyi_avx_8to15})
    ZORV_ASM_PATH({"copyi_avx", X86_64 | AVX, COPYI_LOOP_MIN, MAX_SIZE, copyi_avx})
    {"copyi_portable", 0, 0, MAX_SIZE, copyi_portable}});
constexpr Routine MUL_1 = routine<decltype(__zorvn_mul_1)>("mul_1", MUL_1_IN_LINE_MAX, {
    ZORV_ASM_PATH({"mul_1_bmi2", X86_64 | BMI2, MUL_1_IN_LINE_MAX + 1, MAX_SIZE, mul_1_bmi2})
    {"mul_1_portable", 0, 0, MAX_SIZE, mul_1_portable}});
constexpr Routine ADDMUL_1 = routine<decltype(__zorvn_addmul_1)>("addmul_1", MUL_1_IN_LINE_MAX, {
    ZORV_ASM_PATH({"addmul_1_adx", X86_64 | BMI2 | ADX, MUL_1_IN_LINE_MAX + 1, MAX_SIZE, addmul_1_adx})
    {"addmul_1_portable", 0, 0, MAX_SIZE, addmul_1_portable}});
// The Toom products' interpolation and the division, inside the library.
constexpr Routine SUBMUL_1 = routine<decltype(submul_1)>("submul_1", MUL_1_IN_LINE_MAX, {
    ZORV_ASM_PATH({"submul_1_adx", X86_64 | BMI2 | ADX, MUL_1_IN_LINE_MAX + 1, MAX_SIZE, submul_1_adx})
    {"submul_1_portable", 0, 0, MAX_SIZE, submul_1_portable}});
constexpr Routine ADDADDMUL_1MSB0 = routine<decltype(__zorvn_addaddmul_1msb0)>(
    "addaddmul_1msb0", ADDADDMUL_IN_LINE_MAX, {
    ZORV_ASM_PATH({"addaddmul_1msb0_adx_2to7", X86_64 | BMI2 | ADX, ADDADDMUL_IN_LINE_MAX + 1, ADDADDMUL_SHORT_MAX,
                   addaddmul_1msb0_adx_2to7})
    ZORV_ASM_PATH({"addaddmul_1msb0_adx", X86_64 | BMI2 | ADX, ADDADDMUL_SHORT_MAX + 1, MAX_SIZE,
                   addaddmul_1msb0_adx})
    {"addaddmul_1msb0_portable", 0, 0, MAX_SIZE, addaddmul_1msb0_portable}});
constexpr Routine LSHIFT = routine<decltype(__zorvn_lshift)>("lshift", NONE_IN_LINE, {
    ZORV_ASM_PATH({"lshift_avx2", X86_64 | AVX | AVX2, SHIFT_VECTOR_MIN, MAX_SIZE, lshift_avx2})
    {"lshift_portable", 0, 0, MAX_SIZE, lshift_portable}});
constexpr Routine RSHIFT = routine<decltype(__zorvn_rshift)>("rshift", NONE_IN_LINE, {
    ZORV_ASM_PATH({"rshift_avx2", X86_64 | AVX | AVX2, SHIFT_VECTOR_MIN, MAX_SIZE, rshift_avx2})
    {"rshift_portable", 0, 0, MAX_SIZE, rshift_portable}});
constexpr Routine MOD_1 = routine<decltype(__zorvn_mod_1)>("mod_1", MOD_1_FOLD_MIN - 1, {
    {"mod_1_folded", 0, MOD_1_FOLD_MIN, MAX_SIZE, mod_1_folded},
    {"mod_1_serial", 0, 0, MAX_SIZE, mod_1_serial}});
// The products' base case, inside the library: the Toom products end on it.
constexpr Routine MUL_BASECASE = routine<decltype(mul_basecase)>("mul_basecase", NONE_IN_LINE, {
    ZORV_ASM_PATH({"mul_basecase_bmi2", X86_64 | BMI2, 1, MAX_SIZE, mul_basecase_bmi2})
    {"mul_basecase_portable", 0, 0, MAX_SIZE, mul_basecase_portable}});
// clang-format on

#undef ZORV_ASM_PATH

// The routines of one implementation, which is the routine itself.
constexpr Routine ADD_1 =
    routine<decltype(__zorvn_add_1)>("add_1", NONE_IN_LINE, {{"add_1_portable", 0, 0, MAX_SIZE, add_1}});
constexpr Routine SUB_1 =
    routine<decltype(__zorvn_sub_1)>("sub_1", NONE_IN_LINE, {{"sub_1_portable", 0, 0, MAX_SIZE, sub_1}});
constexpr Routine CMP = routine<decltype(__zorvn_cmp)>("cmp", NONE_IN_LINE, {{"cmp_portable", 0, 0, MAX_SIZE, cmp}});
constexpr Routine ZERO_P =
    routine<decltype(__zorvn_zero_p)>("zero_p", NONE_IN_LINE, {{"zero_p_portable", 0, 0, MAX_SIZE, zero_p}});
constexpr Routine SBPI1_BDIV_Q = routine<decltype(__zorvn_sbpi1_bdiv_q)>(
    "sbpi1_bdiv_q", NONE_IN_LINE, {{"sbpi1_bdiv_q_portable", 0, 0, MAX_SIZE, sbpi1_bdiv_q}});
constexpr Routine TOOM22_MUL = routine<decltype(__zorvn_toom22_mul)>(
    "toom22_mul", NONE_IN_LINE, {{"toom22_mul_portable", 0, 0, MAX_SIZE, toom22_mul}});
constexpr Routine TOOM33_MUL = routine<decltype(__zorvn_toom33_mul)>(
    "toom33_mul", NONE_IN_LINE, {{"toom33_mul_portable", 0, 0, MAX_SIZE, toom33_mul}});
constexpr Routine TOOM44_MUL = routine<decltype(__zorvn_toom44_mul)>(
    "toom44_mul", NONE_IN_LINE, {{"toom44_mul_portable", 0, 0, MAX_SIZE, toom44_mul}});
constexpr Routine TOOM6H_MUL = routine<decltype(__zorvn_toom6h_mul)>(
    "toom6h_mul", NONE_IN_LINE, {{"toom6h_mul_portable", 0, 0, MAX_SIZE, toom6h_mul}});

// Calls visit(routine) for every routine of the table.
template <typename Visit>
constexpr void for_each_routine(Visit &&visit) {
  visit(ADDADDMUL_1MSB0);
  visit(ADD_N);
  visit(SUB_N);
  visit(ADD_1);
  visit(SUB_1);
  visit(MUL_1);
  visit(ADDMUL_1);
  visit(LSHIFT);
  visit(RSHIFT);
  visit(CMP);
  visit(ZERO_P);
  visit(COPYI);
  visit(MOD_1);
  visit(SBPI1_BDIV_Q);
  visit(TOOM22_MUL);
  visit(TOOM33_MUL);
  visit(TOOM44_MUL);
  visit(TOOM6H_MUL);
  visit(MUL_BASECASE);
  visit(SUBMUL_1);
}

constexpr bool table_well_formed() {
  bool all = true;
  for_each_routine([&](const auto &r) { all = all && well_formed(r); });
  return all;
}
static_assert(table_well_formed());

}  // namespace paths

}  // namespace zorv

#endif
