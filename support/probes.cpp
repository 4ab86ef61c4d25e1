// Probes of the floating-point environment: an infinity and a test for it on
// the IEEE 754 double layout, the mantissa width of a double, rounding-mode
// stubs, and a way out of a floating-point exception by a non-local jump.
#include <csignal>
#include <cstdio>
#include <cstring>
#if !defined(_WIN32)
#include <signal.h>
#endif

#include "support/misc.h"

std::jmp_buf tests_sigfpe_target;

namespace {

// A double's fields, from the least significant end: 32 low and 20 high
// fraction bits, an 11-bit biased exponent and the sign.
static_assert(sizeof(double) == sizeof(uint64_t));
constexpr uint64_t FRACTION_LOW_MASK = 0xffffffffu;
constexpr uint64_t FRACTION_HIGH_MASK = 0xfffffu;
constexpr uint64_t EXPONENT_ALL_ONES = 0x7ff;

uint64_t bits_of(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

double tests_infinity_d() {
  const uint64_t bits = EXPONENT_ALL_ONES << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int tests_isinf(double value) {
  const uint64_t bits = bits_of(value);
  const uint64_t fraction_low = bits & FRACTION_LOW_MASK;
  const uint64_t fraction_high = (bits >> 32) & FRACTION_HIGH_MASK;
  const uint64_t exponent = (bits >> 52) & EXPONENT_ALL_ONES;
  return exponent == EXPONENT_ALL_ONES && fraction_low == 0 && fraction_high == 0;
}

// The hardware rounding mode is neither set nor read on this platform.
int32_t tests_hardware_setround(int32_t) { return 0; }

int32_t tests_hardware_getround() { return -1; }

// The smallest power of two x for which 1 + x - x is no longer 1 is 2^width.
// volatile keeps each sum in a double, so the hardware's width is measured.
int32_t tests_dbl_mant_bits() {
  static int32_t width = -1;
  if (width != -1) return width;
  width = 1;
  volatile double x = 2.0;
  for (;;) {
    volatile double sum = 1.0 + x;
    const double back = sum - x;
    if (!(back == 1.0)) return width;
    x = x * 2.0;
    if (++width > 1000) {
      std::printf("Oops, tests_dbl_mant_bits can't determine mantissa size\n");
      width = 0;
      return 0;
    }
  }
}

// A handler runs with its signal blocked, and longjmp, unlike siglongjmp,
// does not restore the mask that setjmp saw: SIGFPE is unblocked before the
// jump, so that the next trap reaches a handler again instead of ending the
// process.  (Windows neither blocks the signal nor keeps the handler: a
// check installs it again for each trap.)
void tests_sigfpe_handler(int) {
#if !defined(_WIN32)
  sigset_t fpe;
  sigemptyset(&fpe);
  sigaddset(&fpe, SIGFPE);
  sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
#endif
  std::longjmp(tests_sigfpe_target, 1);
}

void tests_sigfpe_done() { std::signal(SIGFPE, SIG_DFL); }
