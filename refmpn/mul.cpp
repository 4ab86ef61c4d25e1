// Multi-limb multiplication: the schoolbook and middle products as rows of
// multiply-accumulate, and the general product, which hands long operands to
// the library's Toom routines one chunk at a time and adds the chunk products
// itself, checking every addition for a carry that an exact product cannot
// produce.
#include <cstdlib>

#include "refmpn/refmpn.h"

namespace {

// Scratch, in limbs, that __zorvn_toom6h_mul is given for operands of an and
// bn limbs.  The sum is formed and divided as an unsigned 32-bit number.
mp_size_t mpn_toom6h_mul_itch(mp_size_t an, mp_size_t bn) {
  const uint32_t sum = static_cast<uint32_t>(an) + static_cast<uint32_t>(bn);
  const mp_size_t pieces = static_cast<mp_size_t>(sum / 10) + 1;
  return 2 * (6 * pieces + 194);
}

struct ToomChoice {
  RefmpnToomMul mul;
  mp_size_t scratch;  // limbs
};

// The Toom routine and its scratch size for chunks of vn limbs, from
// MUL_TOOM22_THRESHOLD on.
ToomChoice toom_for(mp_size_t vn) {
  const RefmpnToomMul mul = vn < MUL_TOOM33_THRESHOLD   ? __zorvn_toom22_mul
                            : vn < MUL_TOOM44_THRESHOLD ? __zorvn_toom33_mul
                            : vn < MUL_TOOM6H_THRESHOLD ? __zorvn_toom44_mul
                                                        : __zorvn_toom6h_mul;
  return {mul, refmpn_toom_scratch(mul, vn)};
}

// {wp, un + vn} = {up, un}·{vp, vn} for vn >= MUL_TOOM22_THRESHOLD, chunk by
// chunk: the low vn limbs of wp always hold the part of the product above the
// chunks done.
void mul_by_chunks(mp_ptr wp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn) {
  REFMPN_ASSERT(vn >= 0, "(vn) >= 0");
  REFMPN_ZERO_RANGE(wp, vn);
  mp_ptr rp = refmpn_malloc_limbs(2 * vn);
  const ToomChoice toom = toom_for(vn);
  mp_ptr tp = refmpn_malloc_limbs(toom.scratch);
  while (un >= vn) {
    toom.mul(rp, up, vn, vp, vn, tp);
    // The high part carried over is below B^vn and the chunk product at most
    // (B^vn - 1)^2, so an exact chunk product never carries out here.
    REFMPN_ASSERT(refmpn_add(wp, rp, 2 * vn, wp, vn) == 0, "(refmpn_add (wp, rp, 2 * vn, wp, vn)) == 0");
    wp += vn;
    up += vn;
    un -= vn;
  }
  std::free(tp);
  if (un != 0) {
    // The short last chunk, the longer operand first.
    refmpn_mul(rp, vp, vn, up, un);
    REFMPN_ASSERT(refmpn_add(wp, rp, un + vn, wp, vn) == 0, "(refmpn_add (wp, rp, un + vn, wp, vn)) == 0");
  }
  std::free(rp);
}

}  // namespace

mp_size_t refmpn_toom_scratch(RefmpnToomMul mul, mp_size_t vn) {
  if (mul == __zorvn_toom22_mul) return 2 * vn + 128;
  if (mul == __zorvn_toom33_mul || mul == __zorvn_toom44_mul) return 3 * vn + 64;
  return mpn_toom6h_mul_itch(vn, vn);
}

void refmpn_mul_basecase(mp_ptr prodp, mp_srcptr up, mp_size_t usize, mp_srcptr vp, mp_size_t vsize) {
  REFMPN_ASSERT(!refmpn_overlap_p(prodp, usize + vsize, up, usize),
                "! refmpn_overlap_p (prodp, usize+vsize, up, usize)");
  REFMPN_ASSERT(!refmpn_overlap_p(prodp, usize + vsize, vp, vsize),
                "! refmpn_overlap_p (prodp, usize+vsize, vp, vsize)");
  REFMPN_ASSERT(usize >= vsize, "usize >= vsize");
  REFMPN_ASSERT(vsize >= 1, "vsize >= 1");
  // Row i adds {up, usize}·vp[i] at offset i; its carry limb goes just above,
  // where the next row finds it.
  prodp[usize] = refmpn_mul_1(prodp, up, usize, vp[0]);
  for (mp_size_t i = 1; i < vsize; i++) prodp[usize + i] = refmpn_addmul_1(prodp + i, up, usize, vp[i]);
}

void refmpn_mul(mp_ptr wp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn) {
  if (vn >= MUL_TOOM22_THRESHOLD) {
    mul_by_chunks(wp, up, un, vp, vn);
  } else if (vn != 0) {
    refmpn_mul_basecase(wp, up, un, vp, vn);
  } else {
    REFMPN_ASSERT(un >= 0, "(un) >= 0");
    REFMPN_ZERO_RANGE(wp, un);
  }
}

void refmpn_mul_n(mp_ptr prodp, mp_srcptr up, mp_srcptr vp, mp_size_t size) { refmpn_mul(prodp, up, size, vp, size); }

void refmpn_sqr(mp_ptr prodp, mp_srcptr up, mp_size_t size) { refmpn_mul(prodp, up, size, up, size); }

void refmpn_mullo_n(mp_ptr prodp, mp_srcptr up, mp_srcptr vp, mp_size_t size) {
  // The full product goes to an area of its own, so prodp may overlap the
  // operands in any way.
  mp_ptr full = refmpn_malloc_limbs(2 * size);
  refmpn_mul(full, up, size, vp, size);
  refmpn_copyi(prodp, full, size);
  std::free(full);
}

void refmpn_sqrlo(mp_ptr prodp, mp_srcptr up, mp_size_t size) { refmpn_mullo_n(prodp, up, up, size); }

void refmpn_mul_any(mp_ptr prodp, mp_srcptr up, mp_size_t usize, mp_srcptr vp, mp_size_t vsize) {
  REFMPN_ASSERT(!refmpn_overlap_p(prodp, usize + vsize, up, usize),
                "! refmpn_overlap_p (prodp, usize+vsize, up, usize)");
  REFMPN_ASSERT(!refmpn_overlap_p(prodp, usize + vsize, vp, vsize),
                "! refmpn_overlap_p (prodp, usize+vsize, vp, vsize)");
  REFMPN_ASSERT(usize >= 0, "usize >= 0");
  REFMPN_ASSERT(vsize >= 0, "vsize >= 0");
  if (usize == 0)
    refmpn_fill(prodp, vsize, 0);
  else if (vsize == 0)
    refmpn_fill(prodp, usize, 0);
  else if (usize >= vsize)
    refmpn_mul(prodp, up, usize, vp, vsize);
  else
    refmpn_mul(prodp, vp, vsize, up, usize);
}

void refmpn_mulmid_basecase(mp_ptr rp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn) {
  REFMPN_ASSERT(un >= vn, "un >= vn");
  REFMPN_ASSERT(vn >= 1, "vn >= 1");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, un - vn + 3, up, un), "! refmpn_overlap_p (rp, un - vn + 3, up, un)");
  REFMPN_ASSERT(!refmpn_overlap_p(rp, un - vn + 3, vp, vn), "! refmpn_overlap_p (rp, un - vn + 3, vp, vn)");
  // Row i multiplies vp[i] by the k-limb window of up that starts i limbs
  // below up + vn - 1; all rows add at offset 0 and their carries collect in
  // the two limbs above.
  const mp_size_t k = un - vn + 1;
  rp[k] = refmpn_mul_1(rp, up + vn - 1, k, vp[0]);
  rp[k + 1] = 0;
  for (mp_size_t i = 1; i < vn; i++) {
    mp_limb_t cy = refmpn_addmul_1(rp, up + vn - 1 - i, k, vp[i]);
    cy = ref_addc_limb(&rp[k], rp[k], cy);
    cy = ref_addc_limb(&rp[k + 1], rp[k + 1], cy);
    // The middle product is below vn·B^(k+1) and so fits in k + 2 limbs.
    REFMPN_ASSERT(cy == 0, "cy == 0");
  }
}

void refmpn_mulmid(mp_ptr rp, mp_srcptr up, mp_size_t un, mp_srcptr vp, mp_size_t vn) {
  refmpn_mulmid_basecase(rp, up, un, vp, vn);
}

void refmpn_mulmid_n(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) {
  refmpn_mulmid_basecase(rp, up, 2 * n - 1, vp, n);
}

void refmpn_toom42_mulmid(mp_ptr rp, mp_srcptr up, mp_srcptr vp, mp_size_t n) { refmpn_mulmid_n(rp, up, vp, n); }

bool refmpn_mul_n_residues_p(mp_srcptr pp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  REFMPN_ASSERT(n >= 0, "n >= 0");
  for (const mp_limb_t prime : REFMPN_RESIDUE_PRIMES) {
    // The residues' product is below prime², so its high limb is below prime.
    mp_limb_t low, remainder;
    const mp_limb_t high = refmpn_umul_ppmm(&low, refmpn_mod_1(ap, n, prime), refmpn_mod_1(bp, n, prime));
    refmpn_udiv_qrnnd(&remainder, high, low, prime);
    if (refmpn_mod_1(pp, 2 * n, prime) != remainder) return false;
  }
  return true;
}
