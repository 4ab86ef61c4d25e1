// Run support: the start and end of a run, seeding of the global random
// state, and small utilities shared by checks.
#include "support/misc.h"

#include <cinttypes>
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

void seed_from_tod(zorv_randstate_ptr state) {
  int32_t seconds, microseconds;
  time_of_day(&seconds, &microseconds);
  const uint32_t seed = static_cast<uint32_t>(seconds) ^ (static_cast<uint32_t>(microseconds) << 12);
  __zorv_randseed_ui(state, seed);
  std::printf("Seed ZORV_CHECK_RANDOMIZE=%" PRIu32 " (include this in bug reports)\n", seed);
}

void seed_from_urandom(zorv_randstate_ptr state, FILE *stream) {
  // A short read leaves the missing bytes zero rather than undefined.
  unsigned char buffer[6] = {};
  (void)std::fread(buffer, 1, 6, stream);
  mpz_t seed;
  __zorvz_init(seed);
  __zorvz_import(seed, 6, 1, 1, 0, 0, buffer);
  __zorv_randseed(state, seed);
  __zorv_printf("Seed ZORV_CHECK_RANDOMIZE=%Zd (include this in bug reports)\n", seed);
  __zorvz_clear(seed);
}

}  // namespace

void tests_start() {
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
  tests_rand_start();
}

void tests_end() {
  tests_rand_end();
  tests_memory_end();
}

void tests_rand_start() {
  if (__zorv_rands_initialized) {
    std::printf("Please let tests_start() initialize the global __zorv_rands.\n");
    std::printf("ie. ensure that function is called before the first use of RANDS.\n");
    std::abort();
  }
  __zorv_randinit_default(__zorv_rands);
  __zorv_rands_initialized = 1;

  const char *value = std::getenv("ZORV_CHECK_RANDOMIZE");
  if (value == nullptr) return;
  if (std::strcmp(value, "0") == 0 || std::strcmp(value, "1") == 0) {
    FILE *stream = std::fopen("/dev/urandom", "r");
    if (stream != nullptr) {
      seed_from_urandom(__zorv_rands, stream);
      std::fclose(stream);
    } else {
      seed_from_tod(__zorv_rands);
    }
  } else {
    // A value that is not a number seeds with what the conversion left, 0,
    // and the line shows it.
    mpz_t seed;
    __zorvz_init_set_str(seed, value, 0);
    __zorv_printf("Re-seeding with ZORV_CHECK_RANDOMIZE=%Zd\n", seed);
    __zorv_randseed(__zorv_rands, seed);
    __zorvz_clear(seed);
  }
  std::fflush(stdout);
}

void tests_rand_end() {
  if (__zorv_rands_initialized) {
    __zorv_rands_initialized = 0;
    __zorv_randclear(__zorv_rands);
  }
}
