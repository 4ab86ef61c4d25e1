// check-recorder <routine>: the check program of a checked routine with its
// checks replaced by a recorder, to pin the cases it draws.  It draws the
// cases as check-<routine> does (check/draws.h: run_check_program) and adds
// each one (its number, every vector with its size, every other parameter)
// to a hash instead of checking it; at the end it prints the number of
// cases and the hash.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "check/draws.h"
#include "tests/hash.h"

namespace {

int32_t cases = 0;
uint64_t hash = FNV_START;

bool record(const CheckedRoutine &, int32_t test, const DrawnCase &drawn) {
  cases++;
  hash = hash_word(hash, static_cast<uint64_t>(int64_t{test}));
  for (int i = 0; i < drawn.vector_count; i++) {
    hash = hash_word(hash, static_cast<uint64_t>(int64_t{vector_size(drawn, i)}));
    hash = hash_limbs(hash, vector_limbs(drawn, i), vector_size(drawn, i));
  }
  for (int i = 0; i < drawn.scalar_count; i++) hash = hash_word(hash, drawn.scalars[i]);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const CheckedRoutine *routine = argc == 2 ? find_checked_routine(argv[1]) : nullptr;
  if (routine == nullptr) {
    std::fprintf(stderr, "usage: check-recorder <checked routine>\n");
    return EXIT_FAILURE;
  }
  run_check_program(*routine, record);
  std::printf("%" PRId32 " cases, hash %016" PRIx64 "\n", cases, hash);
  return 0;
}
