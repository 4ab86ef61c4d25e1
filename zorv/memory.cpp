// Memory functions: the installed hooks and their defaults, and the
// library's two fatal reports: exhausted memory and a failed assertion.
#include <cstdio>
#include <cstdlib>

#include "internal.h"

namespace zorv {

// Library allocation goes through three replaceable function pointers, which start out at defaults
// built on malloc, realloc and free. The defaults do not return null: a failed request is reported
// on stderr and the process aborts. heap_allocate calls malloc directly, so its blocks belong to
// std::free, not to an installed hook.
void out_of_memory(size_t size) {
  std::fprintf(stderr, "zorv: cannot allocate %llu bytes\n", static_cast<unsigned long long>(size));
  std::abort();
}

void *heap_allocate(size_t size) {
  void *p = std::malloc(size);
  if (p == nullptr) out_of_memory(size);
  return p;
}

}  // namespace zorv

void *zorv::default_allocate(size_t size) { return heap_allocate(size); }

// The old size goes unused because realloc tracks it itself; the parameter keeps the signature
// that installed functions share.
void *zorv::default_reallocate(void *ptr, size_t, size_t new_size) {
  void *p = std::realloc(ptr, new_size);
  if (p == nullptr) out_of_memory(new_size);
  return p;
}

void zorv::default_free(void *ptr, size_t) { std::free(ptr); }

void zorv::assert_fail(const char *file, int32_t line, const char *text) {
  std::fprintf(stderr, "%s:%ld: zorv assertion failed: %s\n", file, static_cast<long>(line), text);
  std::abort();
}

ZORV_EXPORT(__zorv_default_allocate, default_allocate);
ZORV_EXPORT(__zorv_default_reallocate, default_reallocate);
ZORV_EXPORT(__zorv_default_free, default_free);
ZORV_EXPORT(__zorv_assert_fail, assert_fail);

extern "C" {

// Constant addresses initialise these, so they are set before any dynamic constructor runs.
zorv_allocate_fn __zorv_allocate_func = zorv::default_allocate;
zorv_reallocate_fn __zorv_reallocate_func = zorv::default_reallocate;
zorv_free_fn __zorv_free_func = zorv::default_free;

// Each null argument restores that one default, so (f, null, null) pairs f with std::realloc and
// std::free, which must then accept f's blocks. Blocks still live at the switch go to the new
// functions.
void __zorv_set_memory_functions(zorv_allocate_fn allocate, zorv_reallocate_fn reallocate, zorv_free_fn release) {
  __zorv_allocate_func = allocate ? allocate : zorv::default_allocate;
  __zorv_reallocate_func = reallocate ? reallocate : zorv::default_reallocate;
  __zorv_free_func = release ? release : zorv::default_free;
}

}  // extern "C"
