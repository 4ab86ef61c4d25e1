// Memory functions (the installed hooks and their defaults) and the
// library's two fatal reports: exhausted memory and a failed assertion.
#include <cstdio>
#include <cstdlib>

#include "internal.h"

namespace {

[[noreturn]] void out_of_memory(size_t size) {
  std::fprintf(stderr, "zorv: cannot allocate %llu bytes\n", static_cast<unsigned long long>(size));
  std::abort();
}

}  // namespace

extern "C" {

void *__zorv_default_allocate(size_t size) {
  void *p = std::malloc(size);
  if (p == nullptr) out_of_memory(size);
  return p;
}

void *__zorv_default_reallocate(void *ptr, size_t, size_t new_size) {
  void *p = std::realloc(ptr, new_size);
  if (p == nullptr) out_of_memory(new_size);
  return p;
}

void __zorv_default_free(void *ptr, size_t) { std::free(ptr); }

void __zorv_assert_fail(const char *file, int32_t line, const char *text) {
  std::fprintf(stderr, "%s:%ld: zorv assertion failed: %s\n", file, static_cast<long>(line), text);
  std::abort();
}

zorv_allocate_fn __zorv_allocate_func = __zorv_default_allocate;
zorv_reallocate_fn __zorv_reallocate_func = __zorv_default_reallocate;
zorv_free_fn __zorv_free_func = __zorv_default_free;

void __zorv_set_memory_functions(zorv_allocate_fn allocate, zorv_reallocate_fn reallocate, zorv_free_fn release) {
  __zorv_allocate_func = allocate ? allocate : __zorv_default_allocate;
  __zorv_reallocate_func = reallocate ? reallocate : __zorv_default_reallocate;
  __zorv_free_func = release ? release : __zorv_default_free;
}

}  // extern "C"

// ---- Temporary memory ----
//
// Each block comes from the installed allocation function with a header that
// chains it to the block allocated before it under the same marker and
// records its size, so that releasing the marker returns every block to the
// installed free function with its exact size.

#include <cstddef>

struct zorv_tmp_reentrant {
  zorv_tmp_reentrant *next;
  size_t size;  // bytes of the whole block, header included
};

namespace {

// The header rounded up so that the caller's part keeps the alignment of
// the allocation function.
constexpr size_t TMP_HEADER_BYTES =
    (sizeof(zorv_tmp_reentrant) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

}  // namespace

extern "C" {

void *__zorv_tmp_reentrant_alloc(zorv_tmp_reentrant_t **markp, size_t size) {
  if (size > SIZE_MAX - TMP_HEADER_BYTES) out_of_memory(size);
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
