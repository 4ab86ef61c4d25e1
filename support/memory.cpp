// The allocation tracker.  Installed as the library's memory functions, it
// records every live block in a list and wraps each block in two guard words,
// so that a zero-size request, a pointer it never handed out, a wrong size, an
// overrun of either end or a leak ends the process with a message.  The real
// memory, and the records themselves, come from the library's defaults.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/misc.h"

tests_memory_record *tests_memory_list = nullptr;

namespace {

// Raw block: guard word, user area, guard word.  The guard before is aligned
// as the raw block is; the guard after starts wherever the user area ends.
constexpr size_t GUARD_BYTES = 8;
constexpr uint64_t GUARD_BEFORE_BASE = 0xcafebabedeadbeef;
constexpr uint64_t GUARD_AFTER_BASE = 0xabacadabaedeedab;
static_assert(sizeof(uint64_t) == GUARD_BYTES);

// Every misuse ends the run: its message on stderr, then abort.
[[noreturn, gnu::format(printf, 1, 2)]] void fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::abort();
}

// The guard words depend on the user pointer, so a block that moves is caught
// by the old words no longer matching and must be given new ones.
uint64_t guard_before(const void *ptr) { return GUARD_BEFORE_BASE - reinterpret_cast<uintptr_t>(ptr); }
uint64_t guard_after(const void *ptr) { return GUARD_AFTER_BASE - reinterpret_cast<uintptr_t>(ptr); }

char *raw_block(void *ptr) { return static_cast<char *>(ptr) - GUARD_BYTES; }
char *block_end(void *ptr, size_t size) { return static_cast<char *>(ptr) + size; }

void write_guards(void *ptr, size_t size) {
  const uint64_t before = guard_before(ptr);
  const uint64_t after = guard_after(ptr);
  std::memcpy(raw_block(ptr), &before, GUARD_BYTES);
  std::memcpy(block_end(ptr, size), &after, GUARD_BYTES);
}

bool guard_before_intact(void *ptr) {
  uint64_t word;
  std::memcpy(&word, raw_block(ptr), GUARD_BYTES);
  return word == guard_before(ptr);
}

// Compared byte by byte: the word after the block need not be aligned.
bool guard_after_intact(void *ptr, size_t size) {
  const uint64_t expected = guard_after(ptr);
  return std::memcmp(block_end(ptr, size), &expected, GUARD_BYTES) == 0;
}

// The raw block of a user area of size bytes, or a refusal, worded as the
// library's default functions word memory they cannot get, when the guard
// words would take the size past SIZE_MAX.
size_t raw_size(size_t size) {
  if (size > SIZE_MAX - 2 * GUARD_BYTES)
    fail("zorv: cannot allocate %llu bytes\n", static_cast<unsigned long long>(size));
  return size + 2 * GUARD_BYTES;
}

// Sizes print as their low 32 bits, the width of "unsigned long" on the
// platform the messages were made for.
uint32_t low_bits(size_t size) { return static_cast<uint32_t>(size); }

}  // namespace

void *tests_allocate(size_t size) {
  if (size == 0) fail("tests_allocate(): attempt to allocate 0 bytes\n");
  const size_t raw_bytes = raw_size(size);

  auto *record = static_cast<tests_memory_record *>(__zorv_default_allocate(sizeof(tests_memory_record)));
  record->next = tests_memory_list;
  tests_memory_list = record;

  char *raw = static_cast<char *>(__zorv_default_allocate(raw_bytes));
  void *ptr = raw + GUARD_BYTES;
  write_guards(ptr, size);

  record->size = size;
  record->ptr = ptr;
  return ptr;
}

void *tests_reallocate(void *ptr, size_t old_size, size_t new_size) {
  if (new_size == 0) fail("tests_reallocate(): attempt to reallocate %p to 0 bytes\n", ptr);
  tests_memory_record **link = tests_memory_find(ptr);
  if (link == nullptr) fail("tests_reallocate(): attempt to reallocate bad pointer %p\n", ptr);
  tests_memory_record *record = *link;
  if (old_size != record->size) {
    fail("tests_reallocate(): bad old size %" PRIu32 ", should be %" PRIu32 "\n", low_bits(old_size),
         low_bits(record->size));
  }
  if (!guard_before_intact(ptr)) fail("in realloc: redzone clobbered before block\n");
  if (!guard_after_intact(ptr, record->size)) fail("in realloc: redzone clobbered after block\n");

  char *raw =
      static_cast<char *>(__zorv_default_reallocate(raw_block(ptr), old_size + 2 * GUARD_BYTES, raw_size(new_size)));
  void *new_ptr = raw + GUARD_BYTES;
  write_guards(new_ptr, new_size);

  // The record is updated in place and keeps its position in the list.
  record->size = new_size;
  record->ptr = new_ptr;
  return new_ptr;
}

void tests_free(void *ptr, size_t size) {
  tests_memory_record *record = *tests_free_find(ptr);
  if (size != record->size) {
    fail("tests_free(): bad size %" PRIu32 ", should be %" PRIu32 "\n", low_bits(size), low_bits(record->size));
  }
  tests_free_nosize(ptr);
}

void tests_free_nosize(void *ptr) {
  tests_memory_record **link = tests_free_find(ptr);
  tests_memory_record *record = *link;
  *link = record->next;

  if (!guard_before_intact(ptr)) fail("in free: redzone clobbered before block\n");
  if (!guard_after_intact(ptr, record->size)) fail("in free: redzone clobbered after block\n");

  __zorv_default_free(raw_block(ptr), record->size + 2 * GUARD_BYTES);
  __zorv_default_free(record, sizeof(tests_memory_record));
}

tests_memory_record **tests_memory_find(void *ptr) {
  for (tests_memory_record **link = &tests_memory_list; *link != nullptr; link = &(*link)->next)
    if ((*link)->ptr == ptr) return link;
  return nullptr;
}

tests_memory_record **tests_free_find(void *ptr) {
  tests_memory_record **link = tests_memory_find(ptr);
  if (link == nullptr) fail("tests_free(): attempt to free bad pointer %p\n", ptr);
  return link;
}

int tests_memory_valid(void *ptr) { return tests_memory_find(ptr) != nullptr; }

void tests_memory_start() { __zorv_set_memory_functions(tests_allocate, tests_reallocate, tests_free); }

void tests_memory_end() {
  if (tests_memory_list == nullptr) return;

  std::fputs("tests_memory_end(): not all memory freed\n", stderr);
  uint32_t count = 0;
  for (const tests_memory_record *record = tests_memory_list; record != nullptr; record = record->next) count++;
  fail("    %" PRIu32 " blocks remaining\n", count);
}
