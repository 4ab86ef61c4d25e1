// Limbs that a routine may read but not write, for death tests that show a
// routine refusing its arguments before it writes anything.
#ifndef TESTS_READ_ONLY_H
#define TESTS_READ_ONLY_H

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "tests/oracle.h"

// A copy of values on pages of their own, which are then made read-only: a
// routine that writes to them ends the process with a memory fault, not with
// its assertion's report.  So when a death test sees the report, no write
// came before the check.  The pages are never released: the process that
// uses them is meant to end.
inline mp_ptr read_only_limbs(const Limbs &values) {
  constexpr size_t BYTES = 1 << 16;
  const size_t size = values.size() * sizeof(mp_limb_t);
  if (size > BYTES) std::abort();
#ifdef _WIN32
  void *pages = VirtualAlloc(nullptr, BYTES, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (pages == nullptr) std::abort();
  std::memcpy(pages, values.data(), size);
  DWORD previous;
  if (!VirtualProtect(pages, BYTES, PAGE_READONLY, &previous)) std::abort();
#else
  void *pages = mmap(nullptr, BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) std::abort();
  std::memcpy(pages, values.data(), size);
  if (mprotect(pages, BYTES, PROT_READ) != 0) std::abort();
#endif
  return static_cast<mp_ptr>(pages);
}

#endif
