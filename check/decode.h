// Reading a case from bytes: the inputs of fuzz-limbs, which each checked
// routine's descriptor decodes (check/routines.h) with these pieces.
//
// - A size is a byte, 0 to 255 limbs, raised to the least the routine takes.
// - A Toom size is read as the routine splits it into k pieces (2, 3, 4 or
//   6): a byte s, the size of the pieces, and a byte t modulo k, the limbs
//   that the top piece is short of s; n = k·s - t, or 0 for s = 0.  So the
//   piece sizes at which the library changes its method (the thresholds of
//   zorv/tuning.h) and the sizes too short to split are each one byte away,
//   and n goes up to 255·k limbs.
// - A count is a byte modulo 64, 0 read as 1; a distance is 1 plus a byte
//   modulo n (1 for n = 0).
// - A vector of n limbs is a sequence of runs that fill it from the bottom.
//   A run is a header byte whose high four bits are its length (1 to 15
//   limbs, cut at the vector's end; 0 for the rest of the vector) and whose
//   low four bits its kind (RunKind in check/decode.cpp): each limb of the
//   run is
//     0 zero               1 all ones (2^64 - 1)     2 one
//     3 2^63               4 2^63 - 1                 5 2^64 - 2
//     6 2^(k mod 64)       7 2^(k mod 65) - 1         8 b
//     9 2^64 - 1 - b      10 eight bytes, one value for the whole run
//    11 eight bytes of its own                       12 pseudo-random
//    13 pseudo-random in runs of ones and zeros     14 the previous
//    operand's limb at the same place                15 its complement
//   where k and b are a byte after the header, and 10 and 11 take their
//   bytes lowest first; 12 and 13 are drawn from a seed byte after the
//   header and the limb's place.  The previous operand is the vector
//   decoded before this one (none, all zeros, for the first).
// - A limb is a vector of one limb.
// Bytes past the end of the input read as zeros, so an input that stops
// early leaves the rest of its vectors zero.
#ifndef CHECK_DECODE_H
#define CHECK_DECODE_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "zorv.h"

// The input still to be read.  Reading past its end gives zero bytes, so
// that every input, however short, decodes to something.
struct FuzzInput {
  const uint8_t *data;
  size_t size;
};

inline uint8_t take_byte(FuzzInput &in) {
  if (in.size == 0) return 0;
  in.size--;
  return *in.data++;
}

// An unsigned number of count bytes, the lowest first.
inline uint64_t take_unsigned(FuzzInput &in, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; i++) value |= uint64_t{take_byte(in)} << (8 * i);
  return value;
}

mp_size_t take_size(FuzzInput &in, mp_size_t least);
mp_size_t take_toom_size(FuzzInput &in, mp_size_t pieces);
uint32_t take_count(FuzzInput &in);
mp_size_t take_distance(FuzzInput &in, mp_size_t n);
// A vector of n limbs, in the case storage numbered slot (check/draws.h);
// previous is the operand decoded before it.
std::span<mp_limb_t> take_vector(FuzzInput &in, int slot, mp_size_t n, std::span<const mp_limb_t> previous);
mp_limb_t take_limb(FuzzInput &in);

#endif
