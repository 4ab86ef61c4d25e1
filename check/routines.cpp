// The table of checked routines, gathered from their families.
#include "check/routines.h"

#include <algorithm>

#include "check/engine.h"

namespace {

// The descriptors of every family, by their fuzz number; built on the first
// call.
std::vector<const CheckedRoutine *> gather() {
  std::vector<const CheckedRoutine *> routines;
  // Only addresses are kept, so the descriptors behind each family's span must outlive the table,
  // which lasts until the program ends.
  for (const auto family : {add_family, mul_family, addaddmul_family, shift_family, div_family, toom_family})
    for (const CheckedRoutine &routine : family()) routines.push_back(&routine);
  // Sorting makes the table's order independent of the order in which the families are listed
  // above.
  std::sort(routines.begin(), routines.end(),
            [](const CheckedRoutine *a, const CheckedRoutine *b) { return a->fuzz_number < b->fuzz_number; });
  return routines;
}

}  // namespace

void add_vector(DrawnCase &drawn, mp_srcptr p, mp_size_t n) {
  // The count is also the next free index, so it must still be below the array's size here.
  CHECK_REQUIRE(drawn.vector_count < MAX_CASE_VECTORS);
  drawn.vectors[drawn.vector_count++] = limbs_of(p, n);
}

void add_scalar(DrawnCase &drawn, uint64_t value) {
  CHECK_REQUIRE(drawn.scalar_count < MAX_CASE_SCALARS);
  drawn.scalars[drawn.scalar_count++] = value;
}

std::span<const CheckedRoutine *const> checked_routines() {
  // Built once and never changed afterwards, so the returned span stays valid between calls.
  static const std::vector<const CheckedRoutine *> routines = gather();
  return routines;
}

const CheckedRoutine *find_checked_routine(std::string_view name) {
  for (const CheckedRoutine *routine : checked_routines())
    if (name == routine->name) return routine;
  return nullptr;
}

const CheckedRoutine *find_fuzzed_routine(uint8_t fuzz_number) {
  // Compares numbers rather than indexing by them, so gaps in the numbering are harmless.
  for (const CheckedRoutine *routine : checked_routines())
    if (routine->fuzz_number == fuzz_number) return routine;
  return nullptr;
}
