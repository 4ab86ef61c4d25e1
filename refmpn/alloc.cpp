// Overlap rules and the allocation of limb vectors.
#include <cstdlib>

#include "refmpn/refmpn.h"

namespace {

// Vectors are compared by their addresses as integers: the pointers may lie
// in different objects, where <, <= and >= on the pointers themselves are
// unspecified.
uintptr_t address(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// Whether [x, x + xbytes) and [y, y + ybytes) share a byte.  The counts are
// 64-bit, so limb counts of any mp_size_t value turn into bytes exactly.
int ranges_overlap(const void *x, uint64_t xbytes, const void *y, uint64_t ybytes) {
  return address(y) < address(x) + xbytes && address(x) < address(y) + ybytes;
}

// Whether [x, x + bytes) passes the largest address.
bool wraps(const void *x, uint64_t bytes) { return address(x) + bytes < address(x); }

}  // namespace

int byte_overlap_p(const void *xp, mp_size_t xsize, const void *yp, mp_size_t ysize) {
  REFMPN_ASSERT(xsize >= 0, "xsize >= 0");
  REFMPN_ASSERT(ysize >= 0, "ysize >= 0");
  // Neither range may run past the end of the address space.
  REFMPN_ASSERT(!wraps(xp, static_cast<uint64_t>(xsize)), "xp+xsize >= xp");
  REFMPN_ASSERT(!wraps(yp, static_cast<uint64_t>(ysize)), "yp+ysize >= yp");
  return ranges_overlap(xp, static_cast<uint64_t>(xsize), yp, static_cast<uint64_t>(ysize));
}

int refmpn_overlap_p(mp_srcptr xp, mp_size_t xsize, mp_srcptr yp, mp_size_t ysize) {
  REFMPN_ASSERT(xsize >= 0, "xsize >= 0");
  REFMPN_ASSERT(ysize >= 0, "ysize >= 0");
  return ranges_overlap(xp, static_cast<uint64_t>(xsize) * ZORV_LIMB_BYTES, yp,
                        static_cast<uint64_t>(ysize) * ZORV_LIMB_BYTES);
}

int refmpn_overlap_low_to_high_p(mp_srcptr dst, mp_srcptr src, mp_size_t size) {
  return address(dst) <= address(src) || !refmpn_overlap_p(dst, size, src, size);
}

int refmpn_overlap_high_to_low_p(mp_srcptr dst, mp_srcptr src, mp_size_t size) {
  return address(dst) >= address(src) || !refmpn_overlap_p(dst, size, src, size);
}

int refmpn_overlap_fullonly_p(mp_srcptr dst, mp_srcptr src, mp_size_t size) {
  return address(dst) == address(src) || !refmpn_overlap_p(dst, size, src, size);
}

int refmpn_overlap_fullonly_two_p(mp_srcptr dst, mp_srcptr src1, mp_srcptr src2, mp_size_t size) {
  return refmpn_overlap_fullonly_p(dst, src1, size) && refmpn_overlap_fullonly_p(dst, src2, size);
}

mp_ptr refmpn_malloc_limbs(mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  const mp_size_t count = size == 0 ? 1 : size;
  // Bytes are counted in size_t: any mp_size_t count of limbs fits.
  mp_ptr p = static_cast<mp_ptr>(std::malloc(static_cast<size_t>(count) * ZORV_LIMB_BYTES));
  REFMPN_ASSERT(p != nullptr, "p != ((void *)0)");
  return p;
}

void refmpn_free_limbs(mp_ptr p) { std::free(p); }

mp_ptr refmpn_memdup_limbs(mp_srcptr ptr, mp_size_t size) {
  mp_ptr p = refmpn_malloc_limbs(size);
  for (mp_size_t i = 0; i < size; i++) p[i] = ptr[i];
  return p;
}

void *align_pointer(void *ptr, size_t alignment) {
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(ptr) & (alignment - 1);
  return misalignment == 0 ? ptr : static_cast<char *>(ptr) + (alignment - misalignment);
}

mp_ptr refmpn_malloc_limbs_aligned(mp_size_t n, size_t alignment) {
  // n plus the alignment - 1 spare limbs must still be an mp_size_t count;
  // formed in 32 bits the sum would wrap and allocate too little.
  REFMPN_ASSERT(n >= 0 && alignment - 1 <= static_cast<size_t>(INT32_MAX - n),
                "n >= 0 && alignment - 1 <= (size_t) (INT32_MAX - n)");
  const mp_size_t count = n + static_cast<mp_size_t>(alignment - 1);
  return static_cast<mp_ptr>(align_pointer(refmpn_malloc_limbs(count), alignment));
}
