// The temporary allocator: blocks chained to a marker come from the installed
// memory functions and all go back to them, each with its exact size, when
// the marker is released.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "zorv.h"

namespace {

// Live blocks of the recording memory functions, by address, with the size
// they were allocated with; and every mismatch seen on release.
std::map<void *, size_t> live_blocks;
int size_mismatches = 0;
int allocations = 0;

void *record_allocate(size_t size) {
  void *p = std::malloc(size);
  live_blocks[p] = size;
  allocations++;
  return p;
}

void *record_reallocate(void *, size_t, size_t) {
  ADD_FAILURE() << "the temporary allocator reallocates";
  return nullptr;
}

void record_free(void *p, size_t size) {
  const auto found = live_blocks.find(p);
  if (found == live_blocks.end() || found->second != size) size_mismatches++;
  if (found != live_blocks.end()) live_blocks.erase(found);
  std::free(p);
}

class TmpMemory : public testing::Test {
 protected:
  void SetUp() override {
    live_blocks.clear();
    size_mismatches = allocations = 0;
    __zorv_set_memory_functions(record_allocate, record_reallocate, record_free);
  }
  void TearDown() override { __zorv_set_memory_functions(nullptr, nullptr, nullptr); }
};

TEST_F(TmpMemory, BlocksAreUsableAndReleasedWithTheirSizes) {
  zorv_tmp_reentrant_t *mark = nullptr;
  const size_t sizes[] = {1, 8, 100, 32512, 32513, 1 << 20, 0};
  for (size_t size : sizes) {
    auto *p = static_cast<unsigned char *>(__zorv_tmp_reentrant_alloc(&mark, size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(mp_limb_t), 0u);
    std::memset(p, 0xa5, size);  // the whole block is writable
  }
  EXPECT_EQ(allocations, 7);
  EXPECT_EQ(live_blocks.size(), 7u);
  __zorv_tmp_reentrant_free(mark);
  EXPECT_TRUE(live_blocks.empty());
  EXPECT_EQ(size_mismatches, 0);
}

TEST_F(TmpMemory, SeparateMarkersReleaseOnlyTheirOwnBlocks) {
  zorv_tmp_reentrant_t *first = nullptr, *second = nullptr;
  __zorv_tmp_reentrant_alloc(&first, 64);
  __zorv_tmp_reentrant_alloc(&second, 128);
  __zorv_tmp_reentrant_alloc(&first, 256);
  __zorv_tmp_reentrant_free(first);
  EXPECT_EQ(live_blocks.size(), 1u);
  __zorv_tmp_reentrant_free(second);
  EXPECT_TRUE(live_blocks.empty());
  EXPECT_EQ(size_mismatches, 0);
}

TEST_F(TmpMemory, NullMarkerReleasesNothing) {
  __zorv_tmp_reentrant_free(nullptr);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(size_mismatches, 0);
}

}  // namespace
