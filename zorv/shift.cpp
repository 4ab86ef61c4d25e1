// Shifts of limb vectors by 1 to 63 bits.
#include "internal.h"

extern "C" {

// Walks from the top down, so rp may lie at or above sp.
mp_limb_t __zorvn_lshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  ZORV_ASSERT(n >= 1 && cnt >= 1 && cnt < ZORV_LIMB_BITS);
  const uint32_t back = ZORV_LIMB_BITS - cnt;
  mp_limb_t high = sp[n - 1];
  const mp_limb_t out = high >> back;
  for (mp_size_t i = n - 1; i > 0; i--) {
    const mp_limb_t low = sp[i - 1];
    rp[i] = (high << cnt) | (low >> back);
    high = low;
  }
  rp[0] = high << cnt;
  return out;
}

// Walks from the bottom up, so rp may lie at or below sp.
mp_limb_t __zorvn_rshift(mp_ptr rp, mp_srcptr sp, mp_size_t n, uint32_t cnt) {
  ZORV_ASSERT(n >= 1 && cnt >= 1 && cnt < ZORV_LIMB_BITS);
  const uint32_t back = ZORV_LIMB_BITS - cnt;
  mp_limb_t low = sp[0];
  const mp_limb_t out = low << back;
  for (mp_size_t i = 0; i < n - 1; i++) {
    const mp_limb_t high = sp[i + 1];
    rp[i] = (low >> cnt) | (high << back);
    low = high;
  }
  rp[n - 1] = low >> cnt;
  return out;
}

}  // extern "C"
