// Limb-wise logical operations on two vectors of equal length.
#include "refmpn/refmpn.h"

namespace {

// rp[i] = op(s1p[i], s2p[i]); limb i of both sources is read before rp[i]
// is written, so rp may be either source.
template <typename Op>
void limbwise(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size, Op op) {
  // A partial overlap is refused: with rp == s1p + 1, writing rp[0] would change s1p[1] before it
  // is read.
  REFMPN_ASSERT(refmpn_overlap_fullonly_two_p(rp, s1p, s2p, size),
                "refmpn_overlap_fullonly_two_p (rp, s1p, s2p, size)");
  REFMPN_ASSERT(size >= 1, "size >= 1");
  for (mp_size_t i = 0; i < size; i++) rp[i] = op(s1p[i], s2p[i]);
}

}  // namespace

void refmpn_and_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return x & y; });
}

void refmpn_andn_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  // Only the second source is complemented, so the order matters: 1100 with 1010 gives 0100,
  // swapped 0010.
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return x & ~y; });
}

void refmpn_nand_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  // The complement covers the whole limb, so two zero limbs give all ones.
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return ~(x & y); });
}

void refmpn_ior_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return x | y; });
}

void refmpn_iorn_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  // Again only s2p is complemented; a zero limb there gives all ones whatever s1p holds.
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return x | ~y; });
}

void refmpn_nior_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return ~(x | y); });
}

void refmpn_xor_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  // With s1p and s2p the same vector, the result is zero.
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return x ^ y; });
}

void refmpn_xnor_n(mp_ptr rp, mp_srcptr s1p, mp_srcptr s2p, mp_size_t size) {
  // Bits are set where the sources agree, so equal limbs give all ones.
  limbwise(rp, s1p, s2p, size, [](mp_limb_t x, mp_limb_t y) { return ~(x ^ y); });
}
