// Shifts of limb vectors by 1 to 63 bits.
#include "paths.h"

namespace {

// Limbs top down to 0 of {sp}·2^cnt, from the top down, so rp may lie at or
// above sp; each source limb is read once and carried to the next limb.
inline void lshift_down(mp_ptr rp, mp_srcptr sp, mp_size_t top, uint32_t cnt) {
  const uint32_t back = ZORV_LIMB_BITS - cnt;
  mp_limb_t high = sp[top];
  for (mp_size_t i = top; i > 0; i--) {
    const mp_limb_t low = sp[i - 1];
    rp[i] = (high << cnt) | (low >> back);
    high = low;
  }
  rp[0] = high << cnt;
}

// Limbs from bottom up to n - 1 of {sp, n} / 2^cnt, from the bottom up, so
// rp may lie at or below sp.
inline void rshift_up(mp_ptr rp, mp_srcptr sp, mp_size_t bottom, mp_size_t n, uint32_t cnt) {
  const uint32_t back = ZORV_LIMB_BITS - cnt;
  mp_limb_t low = sp[bottom];
  for (mp_size_t i = bottom; i < n - 1; i++) {
    const mp_limb_t high = sp[i + 1];
    rp[i] = (low >> cnt) | (high << back);
    low = high;
  }
  rp[n - 1] = low >> cnt;
}

#ifdef ZORV_X86_ASM

// Four limbs of the result a vector: the limbs of sp at the same places
// shifted one way, the limbs one place further shifted the other way, both
// read with unaligned loads inside {sp, n}.  Each turn reads its limbs before
// it writes, and later turns read only limbs beyond the ones it wrote over
// (below them for lshift, above for rshift), so the allowed overlaps hold.
// Only ymm0 to ymm3 are used, which no calling convention asks to keep.

// Limbs top down to top - 4k + 1 of the left shift, for the largest k that
// leaves limb 0 alone, k >= 1 (so top >= 4); returns the highest limb left
// to do.
mp_size_t lshift_vectors(mp_ptr rp, mp_srcptr sp, mp_size_t top, uint32_t cnt) {
  int64_t i = top - 3;  // lowest limb of the vector
  __asm__ volatile(
      "vmovq %q[cnt], %%xmm0\n\t"
      "vmovq %q[back], %%xmm1\n"
      "1:\n\t"
      "vmovdqu (%[s],%[i],8), %%ymm2\n\t"
      "vmovdqu -8(%[s],%[i],8), %%ymm3\n\t"
      "vpsllq %%xmm0, %%ymm2, %%ymm2\n\t"
      "vpsrlq %%xmm1, %%ymm3, %%ymm3\n\t"
      "vpor %%ymm3, %%ymm2, %%ymm2\n\t"
      "vmovdqu %%ymm2, (%[r],%[i],8)\n\t"
      "sub $4, %[i]\n\t"
      "cmp $1, %[i]\n\t"
      "jge 1b\n\t"
      "vzeroupper\n\t"
      : [i] "+&r"(i)
      : [s] "r"(sp), [r] "r"(rp), [cnt] "r"(uint64_t{cnt}), [back] "r"(uint64_t{ZORV_LIMB_BITS - cnt})
      : "xmm0", "xmm1", "xmm2", "xmm3", "cc", "memory");
  return i + 3;
}

// Limbs 0 to 4k - 1 of the right shift, for the largest k that leaves limb
// n - 1 alone, k >= 1 (so n >= 5); returns the lowest limb left to do.
mp_size_t rshift_vectors(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  int64_t i = 0;
  const int64_t last = n - 5;  // the last vector may start here
  __asm__ volatile(
      "vmovq %q[cnt], %%xmm0\n\t"
      "vmovq %q[back], %%xmm1\n"
      "1:\n\t"
      "vmovdqu (%[s],%[i],8), %%ymm2\n\t"
      "vmovdqu 8(%[s],%[i],8), %%ymm3\n\t"
      "vpsrlq %%xmm0, %%ymm2, %%ymm2\n\t"
      "vpsllq %%xmm1, %%ymm3, %%ymm3\n\t"
      "vpor %%ymm3, %%ymm2, %%ymm2\n\t"
      "vmovdqu %%ymm2, (%[r],%[i],8)\n\t"
      "add $4, %[i]\n\t"
      "cmp %[last], %[i]\n\t"
      "jle 1b\n\t"
      "vzeroupper\n\t"
      : [i] "+&r"(i)
      : [s] "r"(sp), [r] "r"(rp), [last] "r"(last), [cnt] "r"(uint64_t{cnt}), [back] "r"(uint64_t{ZORV_LIMB_BITS - cnt})
      : "xmm0", "xmm1", "xmm2", "xmm3", "cc", "memory");
  return i;
}

#endif

}  // namespace

mp_limb_t zorv::lshift_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = sp[n - 1] >> (ZORV_LIMB_BITS - cnt);
  lshift_down(rp, sp, n - 1, cnt);
  return out;
}

mp_limb_t zorv::rshift_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = sp[0] << (ZORV_LIMB_BITS - cnt);
  rshift_up(rp, sp, 0, n, cnt);
  return out;
}

#ifdef ZORV_X86_ASM

// The whole shifts through the vector loops, out of line so that short
// shifts save no registers for them.  The loops take one vector and a limb
// at least.
static_assert(zorv::paths::SHIFT_VECTOR_MIN >= 5);
__attribute__((noinline)) mp_limb_t zorv::lshift_avx2(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = sp[n - 1] >> (ZORV_LIMB_BITS - cnt);
  lshift_down(rp, sp, lshift_vectors(rp, sp, n - 1, cnt), cnt);
  return out;
}

__attribute__((noinline)) mp_limb_t zorv::rshift_avx2(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  const mp_limb_t out = sp[0] << (ZORV_LIMB_BITS - cnt);
  rshift_up(rp, sp, rshift_vectors(rp, sp, n, cnt), n, cnt);
  return out;
}

#endif

mp_limb_t zorv::lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  ZORV_ASSERT(n >= 1 && cnt >= 1 && cnt < ZORV_LIMB_BITS);
  return dispatch<paths::LSHIFT>(n, rp, sp, n, cnt);
}

mp_limb_t zorv::rshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  ZORV_ASSERT(n >= 1 && cnt >= 1 && cnt < ZORV_LIMB_BITS);
  return dispatch<paths::RSHIFT>(n, rp, sp, n, cnt);
}

ZORV_EXPORT(__zorvn_lshift, lshift);
ZORV_EXPORT(__zorvn_rshift, rshift);
