// Temporary memory.  Each block comes from the installed allocation function
// with a header that chains it to the block allocated before it under the
// same marker and records its size, so that releasing the marker returns
// every block to the installed free function with its exact size.
#include <cstddef>

#include "internal.h"

struct zorv_tmp_reentrant {
  zorv_tmp_reentrant *next;
  size_t size;  // bytes of the whole block, header included
};

namespace {

// The header rounded up so that the caller's part keeps the alignment of
// the allocation function.
constexpr size_t TMP_HEADER_BYTES = (sizeof(zorv_tmp_reentrant) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

}  // namespace

extern "C" {

void *__zorv_tmp_reentrant_alloc(zorv_tmp_reentrant_t **markp, size_t size) {
  if (size > SIZE_MAX - TMP_HEADER_BYTES) zorv::out_of_memory(size);
  const size_t total = TMP_HEADER_BYTES + size;
  auto *block = static_cast<zorv_tmp_reentrant *>(__zorv_allocate_func(total));
  block->next = *markp;
  block->size = total;
  *markp = block;
  return reinterpret_cast<unsigned char *>(block) + TMP_HEADER_BYTES;
}

void __zorv_tmp_reentrant_free(zorv_tmp_reentrant_t *mark) {
  while (mark != nullptr) {
    zorv_tmp_reentrant *next = mark->next;
    __zorv_free_func(mark, mark->size);
    mark = next;
  }
}

}  // extern "C"
