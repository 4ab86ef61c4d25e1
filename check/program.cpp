// The check program of a checked routine, check-<CHECKED_ROUTINE>: the cases
// that the routine's descriptor asks for (check/routines/<family>.cpp), each
// checked in every placement against the reference arithmetic.  The build
// compiles it once for each routine, naming it in CHECKED_ROUTINE.
#include <cstdio>
#include <cstdlib>

#include "check/draws.h"

int main() {
  const CheckedRoutine *routine = find_checked_routine(CHECKED_ROUTINE);
  if (routine == nullptr) {
    std::fprintf(stderr, "check: no checked routine %s\n", CHECKED_ROUTINE);
    return EXIT_FAILURE;
  }
  return run_check_program(*routine, [](const CheckedRoutine &checked, int32_t test, const DrawnCase &drawn) {
    return checked.check(test, drawn);
  });
}
