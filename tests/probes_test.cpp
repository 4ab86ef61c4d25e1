// The floating-point probes: infinity and its test, the mantissa width, the
// rounding-mode stubs and the jump out of a SIGFPE handler.
#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "support/misc.h"

namespace {

double from_bits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(Probes, InfinityAndItsTest) {
  const double infinity = tests_infinity_d();
  EXPECT_EQ(infinity, std::numeric_limits<double>::infinity());
  struct Case {
    const char *name;
    double value;
    int expected;
  };
  const Case cases[] = {
      {"infinity", infinity, 1},
      {"negative infinity", -infinity, 1},
      {"zero", 0.0, 0},
      {"largest finite", std::numeric_limits<double>::max(), 0},
      {"negative largest finite", -std::numeric_limits<double>::max(), 0},
      {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), 0},
      // Exponent all ones with one fraction bit in either part.
      {"NaN with lowest fraction bit", from_bits(0x7ff0000000000001), 0},
      {"NaN with highest fraction bit", from_bits(0xfff8000000000000), 0},
      {"NaN with bit 32", from_bits(0x7ff0000100000000), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(tests_isinf(c.value), c.expected) << c.name;
}

TEST(Probes, MantissaBitsIs53AndPrintsNothing) {
  testing::internal::CaptureStdout();
  const int32_t first = tests_dbl_mant_bits();
  const int32_t second = tests_dbl_mant_bits();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(first, 53);
  EXPECT_EQ(second, 53);
}

TEST(Probes, RoundingModeIsNotAvailable) {
  for (int32_t mode : {-1, 0, 1, 2, 3, 1000}) EXPECT_EQ(tests_hardware_setround(mode), 0) << mode;
  EXPECT_EQ(tests_hardware_getround(), -1);
}

// The handler jumps back to the check's setjmp, which then returns 1.  A
// jump out of a handler leaves SIGFPE blocked on some systems, so this runs
// in a child of its own.
TEST(Probes, SigfpeHandlerReturnsThroughSetjmp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, tests_sigfpe_handler);
        if (setjmp(tests_sigfpe_target) == 0) {
          std::raise(SIGFPE);
          std::exit(1);  // not reached when the handler jumps
        }
        tests_sigfpe_done();
        // The default action is back.
        std::exit(std::signal(SIGFPE, SIG_IGN) == SIG_DFL ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

// Installs the handler, traps, and comes back through the jump; a trap that
// is not caught ends the process with failure_code.
void trap_and_catch(int failure_code) {
  std::signal(SIGFPE, tests_sigfpe_handler);
  if (setjmp(tests_sigfpe_target) == 0) {
    std::raise(SIGFPE);
    std::exit(failure_code);
  }
}

// The handler leaves SIGFPE deliverable, so a second trap is caught as the
// first was (the handler is installed again for each, as Windows resets it).
TEST(Probes, SigfpeHandlerCatchesTwoTrapsInARow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        trap_and_catch(1);
        trap_and_catch(2);
        tests_sigfpe_done();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
