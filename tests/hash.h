// The hashes that pin drawn sequences: FNV-1a over the bytes of 64-bit
// words, least significant byte first, so that a hash is the same on every
// platform.
#ifndef TESTS_HASH_H
#define TESTS_HASH_H

#include <cstdint>

#include "zorv.h"

constexpr uint64_t FNV_START = 0xcbf29ce484222325;

constexpr uint64_t hash_word(uint64_t hash, uint64_t word) {
  for (int byte = 0; byte < 8; byte++) hash = (hash ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3;
  return hash;
}

inline uint64_t hash_limbs(uint64_t hash, mp_srcptr p, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) hash = hash_word(hash, p[i]);
  return hash;
}

#endif
