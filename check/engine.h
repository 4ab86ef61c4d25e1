// The engine of the checks: one case of a limb routine, run in every
// placement of its vectors that its contract allows (check/placement.h),
// compared with its oracle, with a dump of the first run that fails.  The
// routines' own checks (check/routines/<family>.cpp) describe a routine and
// a case to it; check/limb_checks.h is what they offer their callers.
#ifndef CHECK_ENGINE_H
#define CHECK_ENGINE_H

#include <cstdint>
#include <span>

#include "zorv.h"

// Refuses a case outside a routine's contract, naming the condition.
#define CHECK_REQUIRE(cond) ((cond) ? (void)0 : __zorv_assert_fail("check", __LINE__, #cond))

// A routine takes at most this many source vectors.
constexpr int MAX_SOURCES = 2;

// One call of a routine: its vectors where a run placed them, and its
// parameters.
struct Args {
  mp_ptr dst = nullptr;
  mp_srcptr src[MAX_SOURCES] = {};
  mp_size_t n[MAX_SOURCES] = {};
  mp_limb_t limb[2] = {};
  uint32_t cnt = 0;
};

// Calls a routine, or computes its result with the reference arithmetic,
// writing to args.dst; the value returned goes to *returned.
using Call = void (*)(const Args &args, mp_ptr returned);

// A routine as the engine runs it: its call, its oracle, and what it does
// with its vectors.
struct Routine {
  const char *name;             // as the dump names it
  const char *dst_name = "rp";  // the destination's name in zorv.h
  Call library = nullptr;
  Call reference = nullptr;
  // For a routine whose result is not compared limb for limb with its
  // reference (which then serves the dump alone): whether res, the limbs
  // written and then those returned, is right for the operands of args.
  bool (*agrees)(const Args &args, mp_srcptr res) = nullptr;
  mp_size_t returned = 1;      // limbs returned: 0 or 1
  bool has_dst = true;         // false for a routine that only reads
  bool reads_dst = false;      // the destination's contents are an operand
  bool clobbers_src0 = false;  // the routine may overwrite its first source
};

// A vector of a case and its name in zorv.h.
struct Operand {
  const char *name;
  std::span<const mp_limb_t> limbs;
};

// {p, n} as a span, for an Operand.
inline std::span<const mp_limb_t> limbs_of(mp_srcptr p, mp_size_t n) { return {p, static_cast<size_t>(n)}; }

// Whether {x, n} and {y, n} hold the same limbs.
bool limbs_equal(mp_srcptr x, mp_srcptr y, mp_size_t n);

// A parameter as the dump shows it: a format with one %M directive.
struct Param {
  const char *format;
  mp_limb_t value;
};

// A case: the operands in the dump's order (the destination's contents
// first when the routine reads them, then the sources), the destination's
// size, the parameters of the call and those that the dump shows.
struct Case {
  const Routine *routine;
  int32_t test;
  std::span<const Operand> operands;
  mp_size_t dn;
  Args args;
  std::span<const Param> shown;
};

int source_count(const Case &c);
const Operand &source(const Case &c, int i);

// Where a run puts the destination: apart from every source (source -1), or
// offset limbs from the start of a source: on it (0), below it (negative)
// or above it (positive).  With shared set, the second source is the first
// one's vector (both hold the first source's limbs), which a routine of two
// sources of one size must take.
struct Overlap {
  int source;
  mp_size_t offset;
  bool shared = false;
};
constexpr Overlap APART = {-1, 0};
// Both sources one vector, the destination apart from it or on it.
constexpr Overlap SHARED_APART = {-1, 0, true};
constexpr Overlap SHARED_ON = {0, 0, true};

// Runs the case in every placement of each overlap (the first of which is
// APART), compares each run with the oracle, and checks that nothing outside
// the result changed.  On the first run that fails, writes its dump and
// aborts or returns false, as check_on_failure says (check/limb_checks.h);
// returns true when every run agrees.
bool check_case(const Case &c, std::span<const Overlap> overlaps);

// The calls of every oracle, for a test that watches what the oracles call:
// watch(true) before the engine computes a reference result or judges a
// result, watch(false) after; null, the default, for none.  With a watch,
// every run of a routine that is judged otherwise than by its reference
// computes the reference too, which otherwise only a failure's dump does.
void check_watch_oracles(void (*watch)(bool calling));

#endif
