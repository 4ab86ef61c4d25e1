// Run support: the start and end of a run, seeding of the global random
// state, and small utilities shared by checks.
#include "support/misc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/time.h>
#endif

namespace {

// Whole seconds and microseconds of the time of day.
void time_of_day(int32_t *seconds, int32_t *microseconds) {
#if defined(_WIN32)
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // 100-nanosecond ticks since 1601; the Unix epoch is 11644473600 s later.
  const uint64_t ticks = (uint64_t{ft.dwHighDateTime} << 32 | ft.dwLowDateTime) - 116444736000000000u;
  *seconds = static_cast<int32_t>(ticks / 10000000u);
  *microseconds = static_cast<int32_t>(ticks % 10000000u / 10u);
#else
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  *seconds = static_cast<int32_t>(tv.tv_sec);
  *microseconds = static_cast<int32_t>(tv.tv_usec);
#endif
}

// A random seed from the time of day: 32 bits.
void seed_from_tod(mpz_ptr seed) {
  int32_t seconds, microseconds;
  time_of_day(&seconds, &microseconds);
  __zorvz_set_ui(seed, static_cast<uint32_t>(seconds) ^ (static_cast<uint32_t>(microseconds) << 12));
}

// A random seed of 48 bits from the stream.
void seed_from_urandom(mpz_ptr seed, FILE *stream) {
  // A short read leaves the missing bytes zero rather than undefined.
  unsigned char buffer[6] = {};
  (void)std::fread(buffer, 1, 6, stream);
  __zorvz_import(seed, 6, 1, 1, 0, 0, buffer);
}

// The version check, unbuffered streams and the tracker of a run's start.
void start_run() {
  char version[10];
  std::snprintf(version, sizeof version, "%u.%u.%u", ZORV_VERSION_MAJOR, ZORV_VERSION_MINOR, ZORV_VERSION_PATCHLEVEL);
  if (std::strcmp(version, __zorv_version) != 0) {
    std::fprintf(stderr, "tests are not linked to the newly compiled library\n");
    std::fprintf(stderr, "  local version is: %s\n", version);
    std::fprintf(stderr, "  linked version is: %s\n", __zorv_version);
    std::abort();
  }
  std::setbuf(stdout, nullptr);
  std::setbuf(stderr, nullptr);
  tests_memory_start();
}

}  // namespace

void tests_start() {
  start_run();
  tests_rand_start();
}

void tests_start(const char *seed_text, mpz_ptr seed) {
  start_run();
  tests_rand_start(seed_text, seed);
}

void tests_end() {
  tests_rand_end();
  tests_memory_end();
}

void tests_rand_start() {
  mpz_t seed;
  __zorvz_init(seed);
  tests_rand_start(std::getenv("ZORV_CHECK_RANDOMIZE"), seed);
  __zorvz_clear(seed);
}

void tests_rand_start(const char *text, mpz_ptr seed) {
  if (__zorv_rands_initialized) {
    std::printf("Please let tests_start() initialize the global __zorv_rands.\n");
    std::printf("ie. ensure that function is called before the first use of RANDS.\n");
    std::abort();
  }
  __zorv_randinit_default(__zorv_rands);
  __zorv_rands_initialized = 1;

  __zorvz_set_ui(seed, 0);
  if (text == nullptr) return;
  if (std::strcmp(text, "0") == 0 || std::strcmp(text, "1") == 0) {
    FILE *stream = std::fopen("/dev/urandom", "r");
    if (stream != nullptr) {
      seed_from_urandom(seed, stream);
      std::fclose(stream);
    } else {
      seed_from_tod(seed);
    }
    __zorv_printf("Seed ZORV_CHECK_RANDOMIZE=%Zd (include this in bug reports)\n", seed);
  } else {
    // A text that is not a number seeds with what the conversion left, 0,
    // and the line shows it.
    __zorvz_set_str(seed, text, 0);
    __zorv_printf("Re-seeding with ZORV_CHECK_RANDOMIZE=%Zd\n", seed);
  }
  __zorv_randseed(__zorv_rands, seed);
  std::fflush(stdout);
}

void tests_rand_end() {
  if (__zorv_rands_initialized) {
    __zorv_rands_initialized = 0;
    __zorv_randclear(__zorv_rands);
  }
}
