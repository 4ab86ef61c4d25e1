// Population count, Hamming distance and byte swap, one bit or byte at a time.
#include <cstdlib>

#include "refmpn/refmpn.h"

// Vector counts add up single-limb counts, and the Hamming distance is the population count of the
// two vectors' xor, built in a temporary vector freed before returning.
mp_bitcnt_t ref_popc_limb(mp_limb_t x) {
  mp_bitcnt_t count = 0;
  for (int i = 0; i < ZORV_LIMB_BITS; i++) {
    count += static_cast<mp_bitcnt_t>(x & 1);
    x >>= 1;
  }
  return count;
}

mp_bitcnt_t refmpn_popcount(mp_srcptr sp, mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  mp_bitcnt_t count = 0;
  for (mp_size_t i = 0; i < size; i++) count += ref_popc_limb(sp[i]);
  return count;
}

mp_bitcnt_t refmpn_hamdist(mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  REFMPN_ASSERT(size >= 0, "size >= 0");
  // Empty vectors differ nowhere, so this returns before allocating.
  if (size == 0) return 0;
  mp_ptr difference = refmpn_malloc_limbs(size);
  refmpn_xor_n(difference, s1p, s2p, size);
  const mp_bitcnt_t count = refmpn_popcount(difference, size);
  std::free(difference);
  return count;
}

mp_limb_t ref_bswap_limb(mp_limb_t x) {
  mp_limb_t swapped = 0;
  for (int i = 0; i < ZORV_LIMB_BYTES; i++) {
    // Bytes leave x lowest first and each pushes the earlier ones up, so 0x0102 becomes
    // 0x0201000000000000.
    swapped = (swapped << 8) | (x & 0xff);
    x >>= 8;
  }
  return swapped;
}
