// The oracle of a check never calls the routine that the check judges: an
// oracle that did would share the routine's faults and pass them.  This
// program is linked with every limb routine of the library wrapped
// (tests/library_calls.cpp.in), so that each call that the checks or the
// reference arithmetic make notes the routine's name; the checks' engine
// tells when its oracles run (check_watch_oracles).  Each checked routine is
// checked on a few cases of its descriptor, at sizes on both sides of the
// library's and the checks' thresholds, and the routines that its oracles
// called must not include it.  (The library itself calls its own routines
// through internal names, which a test of the library's objects holds it
// to, so an oracle cannot reach the judged routine through another one.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/limb_checks.h"
#include "check/routines.h"
#include "support/misc.h"

namespace {

bool watching = false;
std::set<std::string> called;

void watch(bool calling) { watching = calling; }

// The sizes of each routine's cases: its least and a few beyond it, and for
// the products sizes past the checks' exact comparison and the library's
// thresholds.
std::vector<mp_size_t> sizes_of(const CheckedRoutine &routine) {
  std::vector<mp_size_t> sizes = {routine.sizes.least, routine.sizes.least + 1, 7, 40};
  if (routine.sizes.greatest > CHECK_TOOM_EXACT) sizes.push_back(CHECK_TOOM_EXACT + 30);
  return sizes;
}

}  // namespace

extern "C" void note_library_call(const char *routine) {
  if (watching) called.insert(routine);
}

TEST(OracleIndependence, NoOracleCallsTheRoutineItJudges) {
  check_watch_oracles(watch);
  __zorv_randseed_ui(RANDS, 2025);
  for (const CheckedRoutine *routine : checked_routines()) {
    SCOPED_TRACE(routine->name);
    called.clear();
    int32_t test = 0;
    for (const mp_size_t n : sizes_of(*routine)) {
      const mp_size_t second = routine->draw_second != nullptr ? routine->draw_second(RANDS, n) : 0;
      DrawnCase drawn;
      routine->draw(RANDS, test, n, second, drawn);
      EXPECT_TRUE(routine->check(test++, drawn));
    }
    EXPECT_EQ(called.count(std::string("__zorvn_") + routine->name), 0u)
        << "the oracle of " << routine->name << " calls __zorvn_" << routine->name;
  }
  check_watch_oracles(nullptr);
}

// The wrappers see the calls: a library routine called while watching is
// noted, and one called otherwise is not.
TEST(OracleIndependence, WrappersNoteTheCallsWhileWatching) {
  mp_limb_t limbs[2] = {1, 2};
  called.clear();
  __zorvn_zero_p(limbs, 2);
  watch(true);
  __zorvn_cmp(limbs, limbs, 2);
  watch(false);
  EXPECT_EQ(called, std::set<std::string>{"__zorvn_cmp"});
}
