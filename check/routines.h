// The checked routines: one descriptor each, in the family file of the
// checks (check/routines/<family>.cpp, the families of zorv/), beside the
// routine's check function.  A descriptor holds all that the rest of the
// project needs of the routine: its name, its number in the inputs of
// fuzz-limbs, its fault builds, its sizes, the draw of a case and the
// decoding of a fuzz input into one, and the call of its check.  The check
// programs, zorv-check, fuzz-limbs, the build's list of programs and fault
// builds (cmake/zorv_checks.cmake, which reads the descriptors' first
// fields) and the tests that pin or list them are all made from it.
#ifndef CHECK_ROUTINES_H
#define CHECK_ROUTINES_H

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "check/decode.h"
#include "zorv.h"

// The operands of one case as a draw or a fuzz input gives them: its
// vectors, each with its size, and its other parameters (limbs, counts,
// distances), each in the order in which the routine's check takes them.
// The vectors lie in the case storage of check/draws.h, which holds them
// until the next case is drawn or decoded.
constexpr int MAX_CASE_VECTORS = 2;
constexpr int MAX_CASE_SCALARS = 2;
struct DrawnCase {
  std::span<const mp_limb_t> vectors[MAX_CASE_VECTORS];
  int vector_count = 0;
  uint64_t scalars[MAX_CASE_SCALARS];
  int scalar_count = 0;
};
void add_vector(DrawnCase &drawn, mp_srcptr p, mp_size_t n);
void add_scalar(DrawnCase &drawn, uint64_t value);
// Vector i as a pointer and a size, for the call of a check.
inline mp_srcptr vector_limbs(const DrawnCase &drawn, int i) { return drawn.vectors[i].data(); }
inline mp_size_t vector_size(const DrawnCase &drawn, int i) { return static_cast<mp_size_t>(drawn.vectors[i].size()); }

// How a routine's check program chooses its cases: `cases` cases, whose size
// (and second size) are drawn over the usual sizes by draw_size, each size
// in turn first; or, when sizes is not null, each of its sizes in turn, for
// SHORT_SIZE_CASES cases up to SHORT_SIZE limbs and one case above.
struct Program {
  int32_t cases = 0;
  mp_size_t second_least = 0, second_greatest = 0;  // for a routine of two sizes
  std::vector<mp_size_t> (*sizes)() = nullptr;
};
constexpr mp_size_t SHORT_SIZE = 64;
constexpr int SHORT_SIZE_CASES = 4;
constexpr int cases_at_size(mp_size_t n) { return n <= SHORT_SIZE ? SHORT_SIZE_CASES : 1; }

// The size that a case is drawn for (of each operand; of the dividend for
// sbpi1_bdiv_q): what it is, for a help text; the least and greatest that
// the routine and its check take; and the greatest of the usual sizes,
// those that zorv-check takes when given none.
struct Sizes {
  const char *about;
  mp_size_t least, greatest, usual_greatest;
};

// The most faults that a descriptor names.
constexpr int MAX_FAULTS = 6;

struct CheckedRoutine {
  // The exported __zorvn_<name>.
  const char *name;
  // Its routine byte in the inputs of fuzz-limbs: fixed for good, so that a
  // grown corpus or a saved crash keeps its meaning.
  uint8_t fuzz_number;
  // The deliberate faults that its check must catch, each a source
  // tests/faults/<fault>.cpp that defines the routine anew; the build makes
  // a library with each and tests that the check program and fuzz-limbs
  // find it.
  const char *faults[MAX_FAULTS];
  // The source in check/ of a check program of its own, when it has one:
  // the check program of that name is then built from it, and the checks of
  // this descriptor run as check-<name>-placements.  Null for the rest,
  // whose check-<name> is check/program.cpp.
  const char *own_program = nullptr;
  Sizes sizes;
  // The second size of a routine that takes one (the divisor's dn of
  // sbpi1_bdiv_q) as zorv-check draws it for a case of size n; null for a
  // routine of one size.
  mp_size_t (*draw_second)(zorv_randstate_ptr rands, mp_size_t n) = nullptr;
  Program program;
  // Draws the rest of case test of sizes n and second (0 for a routine of
  // one size) from rands.
  void (*draw)(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t second, DrawnCase &drawn);
  // Decodes a case from a fuzz input, after its routine byte (see
  // fuzz/limbs.cpp for the format).
  void (*decode)(FuzzInput &in, DrawnCase &decoded);
  // Checks the case through the routine's check_<name> (check/limb_checks.h),
  // whose result it returns.
  bool (*check)(int32_t test, const DrawnCase &drawn);
};

// The descriptors of each family of routines, as zorv/ has them.
std::span<const CheckedRoutine> add_family();
std::span<const CheckedRoutine> mul_family();
std::span<const CheckedRoutine> addaddmul_family();
std::span<const CheckedRoutine> shift_family();
std::span<const CheckedRoutine> div_family();
std::span<const CheckedRoutine> toom_family();

// Every checked routine, by its fuzz number.
std::span<const CheckedRoutine *const> checked_routines();
// The routine of that name, or of that fuzz number; null for none.
const CheckedRoutine *find_checked_routine(std::string_view name);
const CheckedRoutine *find_fuzzed_routine(uint8_t fuzz_number);

#endif
