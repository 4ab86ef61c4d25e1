// The check support library: run lifecycle and seeding, the allocation
// tracker, and small utilities shared by every check.
#ifndef SUPPORT_MISC_H
#define SUPPORT_MISC_H

#include <cstddef>
#include <cstdint>

#include "zorv.h"

// ---- Run lifecycle and seeding ----

// Starts a run: version check, unbuffered standard streams, the tracker in
// the library's memory hooks, and the global random state seeded as
// ZORV_CHECK_RANDOMIZE says.  Must come before any use of RANDS.
void tests_start();
// Ends a run: releases the global random state, then checks for leaks.
void tests_end();
void tests_rand_start();
void tests_rand_end();

// The global random state, created unseeded if a check reaches it before
// tests_start (which then refuses to run).
inline zorv_randstate_ptr tests_rands() {
  if (!__zorv_rands_initialized) {
    __zorv_rands_initialized = 1;
    __zorv_randinit_mt_noseed(__zorv_rands);
  }
  return __zorv_rands;
}
#define RANDS (tests_rands())

// ---- Allocation tracker ----

// One live tracked block.
struct tests_memory_record {
  void *ptr;
  size_t size;
  tests_memory_record *next;
};
extern tests_memory_record *tests_memory_list;

void *tests_allocate(size_t size);
void *tests_reallocate(void *ptr, size_t old_size, size_t new_size);
void tests_free(void *ptr, size_t size);
void tests_free_nosize(void *ptr);
// The link that refers to ptr's record, or null when ptr is not tracked.
tests_memory_record **tests_memory_find(void *ptr);
// As tests_memory_find, but an untracked pointer ends the process.
tests_memory_record **tests_free_find(void *ptr);
int tests_memory_valid(void *ptr);
void tests_memory_start();
void tests_memory_end();

// ---- Utilities ----

// ptr rounded up to a multiple of alignment, a power of two.
void *align_pointer(void *ptr, size_t alignment);

#endif
