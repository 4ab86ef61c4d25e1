// The allocation tracker: its messages, guard words, list and leak check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/misc.h"
#include "tests/text_regex.h"

namespace {

// A pointer the tracker never handed out.  Messages that print a pointer are
// checked with fixed values like this one: a death test's child is a fresh
// run of the program, so its heap addresses differ from the parent's.
void *const FOREIGN = reinterpret_cast<void *>(uintptr_t{0x5a5a50});

std::string pointer_text(const void *ptr) {
  char text[64];
  std::snprintf(text, sizeof text, "%p", ptr);
  return text;
}

unsigned char *allocate_bytes(size_t size) { return static_cast<unsigned char *>(tests_allocate(size)); }

// p after a write of one byte at offset from it, into a guard word when the
// offset lies outside the block.
unsigned char *flip_byte(void *p, ptrdiff_t offset) {
  auto *bytes = static_cast<unsigned char *>(p);
  bytes[offset] ^= 1;
  return bytes;
}

uint64_t word_at(const unsigned char *p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The guard words as the raw block lays them out around {ptr, size}.
void expect_guards(const unsigned char *ptr, size_t size) {
  const auto address = reinterpret_cast<uintptr_t>(ptr);
  EXPECT_EQ(word_at(ptr - 8), 0xcafebabedeadbeef - address);
  EXPECT_EQ(word_at(ptr + size), 0xabacadabaedeedab - address);
}

class TrackerTest : public testing::Test {
 protected:
  // The child of a "fast" death test shares the sanitizers' threads; the
  // threadsafe style runs it as a fresh process instead.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // Each test starts from an empty list.
  void TearDown() override {
    while (tests_memory_list != nullptr) tests_free_nosize(tests_memory_list->ptr);
  }
};

struct Misuse {
  const char *name;
  void (*run)();
  std::string message;
};

TEST_F(TrackerTest, MisuseEndsTheRunWithItsMessage) {
  const Misuse cases[] = {
      {"allocate 0", [] { tests_allocate(0); }, "tests_allocate(): attempt to allocate 0 bytes\n"},
      {"reallocate to 0", [] { tests_reallocate(FOREIGN, 8, 0); },
       "tests_reallocate(): attempt to reallocate " + pointer_text(FOREIGN) + " to 0 bytes\n"},
      // The zero size is reported before the pointer is looked up.
      {"reallocate null to 0", [] { tests_reallocate(nullptr, 0, 0); },
       "tests_reallocate(): attempt to reallocate " + pointer_text(nullptr) + " to 0 bytes\n"},
      {"reallocate foreign", [] { tests_reallocate(FOREIGN, 8, 16); },
       "tests_reallocate(): attempt to reallocate bad pointer " + pointer_text(FOREIGN) + "\n"},
      {"reallocate null", [] { tests_reallocate(nullptr, 0, 16); },
       "tests_reallocate(): attempt to reallocate bad pointer " + pointer_text(nullptr) + "\n"},
      {"reallocate wrong old size", [] { tests_reallocate(allocate_bytes(24), 25, 32); },
       "tests_reallocate(): bad old size 25, should be 24\n"},
      {"reallocate old size wrong above bit 31",
       [] { tests_reallocate(allocate_bytes(24), 24 + (size_t{1} << 32), 32); },
       "tests_reallocate(): bad old size 24, should be 24\n"},
      {"reallocate after byte before block", [] { tests_reallocate(flip_byte(allocate_bytes(24), -1), 24, 32); },
       "in realloc: redzone clobbered before block\n"},
      {"reallocate after byte past block", [] { tests_reallocate(flip_byte(allocate_bytes(13), 13), 13, 32); },
       "in realloc: redzone clobbered after block\n"},
      {"free foreign", [] { tests_free(FOREIGN, 8); },
       "tests_free(): attempt to free bad pointer " + pointer_text(FOREIGN) + "\n"},
      {"free null", [] { tests_free(nullptr, 8); },
       "tests_free(): attempt to free bad pointer " + pointer_text(nullptr) + "\n"},
      {"free without size, foreign", [] { tests_free_nosize(FOREIGN); },
       "tests_free(): attempt to free bad pointer " + pointer_text(FOREIGN) + "\n"},
      {"free wrong size", [] { tests_free(allocate_bytes(24), 23); }, "tests_free(): bad size 23, should be 24\n"},
      // Both sizes print as their low 32 bits, so they look the same.
      {"free size wrong above bit 31", [] { tests_free(allocate_bytes(24), 24 + (size_t{1} << 32)); },
       "tests_free(): bad size 24, should be 24\n"},
      // The size is checked before the guard words.
      {"free wrong size and byte past block", [] { tests_free(flip_byte(allocate_bytes(24), 24), 23); },
       "tests_free(): bad size 23, should be 24\n"},
      {"free after byte before block", [] { tests_free(flip_byte(allocate_bytes(24), -1), 24); },
       "in free: redzone clobbered before block\n"},
      {"free after byte past block", [] { tests_free(flip_byte(allocate_bytes(13), 13), 13); },
       "in free: redzone clobbered after block\n"},
      // All 8 bytes of the unaligned guard word are compared.
      {"free after last guard byte", [] { tests_free(flip_byte(allocate_bytes(13), 13 + 7), 13); },
       "in free: redzone clobbered after block\n"},
      // The guard after a resized block sits at its new end.
      {"free after byte past reallocated block",
       [] { tests_free(flip_byte(tests_reallocate(allocate_bytes(13), 13, 4099), 4099), 4099); },
       "in free: redzone clobbered after block\n"},
      // A size that the guard words would take past SIZE_MAX is refused
      // as memory that cannot be had, before anything is recorded.
      {"allocate the largest size", [] { tests_allocate(SIZE_MAX); },
       "zorv: cannot allocate 18446744073709551615 bytes\n"},
      {"allocate the smallest size that wraps", [] { tests_allocate(SIZE_MAX - 15); },
       "zorv: cannot allocate 18446744073709551600 bytes\n"},
      {"reallocate to a size that wraps", [] { tests_reallocate(allocate_bytes(24), 24, SIZE_MAX - 8); },
       "zorv: cannot allocate 18446744073709551607 bytes\n"},
      {"temporary block that wraps under the tracker",
       [] {
         tests_memory_start();
         zorv_tmp_reentrant_t *mark = nullptr;
         __zorv_tmp_reentrant_alloc(&mark, SIZE_MAX - 16);
       },
       "zorv: cannot allocate 18446744073709551615 bytes\n"},
      {"end with three blocks",
       [] {
         for (int i = 0; i < 3; i++) tests_allocate(8);
         tests_memory_end();
       },
       "tests_memory_end(): not all memory freed\n    3 blocks remaining\n"},
  };
  for (const Misuse &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.run(), exactly(c.message));
  }
}

TEST_F(TrackerTest, DoubleFreeIsABadPointer) {
  void *p = tests_allocate(8);
  tests_free(p, 8);
  // The child's address is not the parent's, so any pointer is accepted, in
  // either form of %p: 0x-prefixed (glibc) or zero-padded digits (Windows).
  EXPECT_DEATH(tests_free(p, 8), "^tests_free\\(\\): attempt to free bad pointer (0x)?[0-9a-fA-F]+\n$");
}

TEST_F(TrackerTest, ValidOnlyWhileLive) {
  unsigned char *p = allocate_bytes(24);
  unsigned char *q = allocate_bytes(24);
  EXPECT_EQ(tests_memory_valid(p), 1);
  EXPECT_EQ(tests_memory_valid(p + 1), 0);
  tests_free(p, 24);
  EXPECT_EQ(tests_memory_valid(p), 0);
  EXPECT_EQ(tests_memory_valid(q), 1);
  tests_free_nosize(q);
  EXPECT_EQ(tests_memory_list, nullptr);
}

TEST_F(TrackerTest, ReallocationMovesGuardsAndKeepsItsRecordInPlace) {
  unsigned char *oldest = allocate_bytes(8);
  unsigned char *middle = allocate_bytes(13);
  unsigned char *newest = allocate_bytes(8);
  expect_guards(middle, 13);
  for (int i = 0; i < 13; i++) middle[i] = static_cast<unsigned char>(7 * i + 1);

  // Growing far past its neighbours moves the block in practice.
  auto *moved = static_cast<unsigned char *>(tests_reallocate(middle, 13, 4099));
  expect_guards(moved, 4099);
  for (int i = 0; i < 13; i++) EXPECT_EQ(moved[i], 7 * i + 1) << "byte " << i;

  // Newest first, and the resized record where it was.
  ASSERT_EQ(tests_memory_find(newest), &tests_memory_list);
  ASSERT_EQ(tests_memory_find(moved), &tests_memory_list->next);
  EXPECT_EQ(tests_memory_list->next->size, 4099u);
  EXPECT_EQ(tests_memory_list->next->next->ptr, oldest);
  EXPECT_EQ(tests_memory_list->next->next->next, nullptr);

  // The old guard after the block is user data now.
  moved[13] = 0xff;
  auto *shrunk = static_cast<unsigned char *>(tests_reallocate(moved, 4099, 5));
  expect_guards(shrunk, 5);
  tests_free(shrunk, 5);
  tests_free(newest, 8);
  tests_free(oldest, 8);
  EXPECT_EQ(tests_memory_list, nullptr);
}

TEST_F(TrackerTest, EndIsQuietWithNothingLive) {
  void *p = tests_allocate(8);
  tests_free(p, 8);
  tests_memory_end();
}

TEST_F(TrackerTest, StartInstallsTheTracker) {
  tests_memory_start();
  EXPECT_EQ(__zorv_allocate_func, &tests_allocate);
  EXPECT_EQ(__zorv_reallocate_func, &tests_reallocate);
  EXPECT_EQ(__zorv_free_func, &tests_free);

  void *p = __zorv_allocate_func(24);
  EXPECT_EQ(tests_memory_valid(p), 1);
  __zorv_free_func(p, 24);
  EXPECT_EQ(tests_memory_list, nullptr);
  __zorv_set_memory_functions(nullptr, nullptr, nullptr);
}

}  // namespace
