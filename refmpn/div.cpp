// Multi-limb division: the schoolbook division by a normalised divisor, which
// proves its result by multiplying back, the truncating division built on it,
// the division by a two-limb divisor with fraction limbs, and the two-limb
// remainder by bit-by-bit long division.
#include <cstdlib>

#include "refmpn/refmpn.h"

mp_limb_t refmpn_sb_div_qr(mp_ptr qp, mp_ptr np, mp_size_t nsize, mp_srcptr dp, mp_size_t dsize) {
  // The dividend as it was, for the check at the end.
  mp_ptr np_orig = refmpn_memdup_limbs(np, nsize);
  mp_limb_t retval = 0;
  REFMPN_ASSERT(nsize >= dsize, "nsize >= dsize");
  REFMPN_ASSERT(dsize >= 2, "dsize >= 2");
  REFMPN_ASSERT((dp[dsize - 1] & REFMPN_LIMB_HIGHBIT) != 0, "dp[dsize-1] & (((mp_limb_t) 1LL) << ((64 - 0)-1))");
  REFMPN_ASSERT(!refmpn_overlap_p(qp, nsize - dsize, np, nsize) || qp + dsize >= np,
                "! refmpn_overlap_p (qp, nsize-dsize, np, nsize) || qp+dsize >= np");

  const mp_limb_t d1 = dp[dsize - 1];
  mp_size_t i = nsize - dsize;
  if (refmpn_cmp(np + i, dp, dsize) >= 0) {
    REFMPN_ASSERT(refmpn_sub_n(np + i, np + i, dp, dsize) == 0, "(refmpn_sub_n (np+i, np+i, dp, dsize)) == 0");
    retval = 1;
  }

  // Each step reduces the window {np + i, dsize + 1}, whose value is now
  // below B·{dp, dsize}, to below {dp, dsize}.  The estimate from the top two
  // limbs and d1 exceeds the true quotient limb by at most 2 for a
  // normalised divisor.
  for (i = nsize - dsize - 1; i >= 0; i--) {
    mp_limb_t n0 = np[i + dsize];
    REFMPN_ASSERT(n0 <= d1, "n0 <= d1");
    mp_limb_t q;
    if (n0 == d1) {
      q = REFMPN_LIMB_MAX;
    } else {
      mp_limb_t remainder;
      q = refmpn_udiv_qrnnd(&remainder, n0, np[i + dsize - 1], d1);
    }
    n0 -= refmpn_submul_1(np + i, dp, dsize, q);
    // 0 when the window stayed non-negative, all ones when it went below.
    REFMPN_ASSERT(n0 == 0 || n0 == REFMPN_LIMB_MAX, "n0 == 0 || n0 == (~ (mp_limb_t) 0)");
    if (n0 != 0) {
      q--;
      if (refmpn_add_n(np + i, np + i, dp, dsize) == 0) {
        q--;
        REFMPN_ASSERT(refmpn_add_n(np + i, np + i, dp, dsize) != 0, "(refmpn_add_n (np+i, np+i, dp, dsize)) != 0");
      }
    }
    np[i + dsize] = 0;
    qp[i] = q;
  }

  // quotient·divisor + remainder must give back the dividend.
  mp_ptr mp = refmpn_malloc_limbs(nsize);
  refmpn_mul_any(mp, qp, nsize - dsize, dp, dsize);
  if (retval)
    REFMPN_ASSERT(refmpn_add_n(mp + nsize - dsize, mp + nsize - dsize, dp, dsize) == 0,
                  "(refmpn_add_n (mp+nsize-dsize,mp+nsize-dsize, dp, dsize)) == 0");
  REFMPN_ASSERT(refmpn_add(mp, mp, nsize, np, dsize) == 0, "(refmpn_add (mp, mp, nsize, np, dsize)) == 0");
  REFMPN_ASSERT(refmpn_cmp(mp, np_orig, nsize) == 0, "refmpn_cmp (mp, np_orig, nsize) == 0");
  std::free(mp);
  std::free(np_orig);
  return retval;
}

void refmpn_tdiv_qr(mp_ptr qp, mp_ptr rp, mp_size_t qxn, mp_srcptr np, mp_size_t nsize, mp_srcptr dp, mp_size_t dsize) {
  REFMPN_ASSERT(qxn == 0, "qxn == 0");
  REFMPN_ASSERT(dsize > 0, "dsize > 0");
  REFMPN_ASSERT(dp[dsize - 1] != 0, "dp[dsize-1] != 0");
  if (dsize == 1) {
    rp[0] = refmpn_divmod_1(qp, np, nsize, dp[0]);
    return;
  }

  // Both operands shifted until the divisor is normalised; the dividend
  // gains a limb for the bits shifted out.  Working on copies lets qp and rp
  // overlap np and dp.
  mp_ptr n2p = refmpn_malloc_limbs(nsize + 1);
  mp_ptr d2p = refmpn_malloc_limbs(dsize);
  const uint32_t norm = static_cast<uint32_t>(refmpn_count_leading_zeros(dp[dsize - 1]));
  n2p[nsize] = refmpn_lshift_or_copy(n2p, np, nsize, norm);
  REFMPN_ASSERT(refmpn_lshift_or_copy(d2p, dp, dsize, norm) == 0,
                "(refmpn_lshift_or_copy (d2p, dp, dsize, norm)) == 0");
  // The copy's top dsize limbs are below d2p, so the high quotient limb is 0.
  refmpn_sb_div_qr(qp, n2p, nsize + 1, d2p, dsize);
  refmpn_rshift_or_copy(rp, n2p, dsize, norm);
  std::free(n2p);
  std::free(d2p);
}

mp_limb_t refmpn_divrem_2(mp_ptr qp, mp_size_t qxn, mp_ptr np, mp_size_t nn, mp_srcptr dp) {
  // The remainder's two limbs go back to np, which must have room for them.
  REFMPN_ASSERT(nn >= 2, "nn >= 2");
  // {np, nn}·B^qxn: the fraction limbs are zeros below the dividend.
  mp_ptr n2p = refmpn_malloc_limbs(nn + qxn);
  refmpn_zero(n2p, qxn);
  refmpn_copyi(n2p + qxn, np, nn);
  const mp_limb_t retval = refmpn_sb_div_qr(qp, n2p, nn + qxn, dp, 2);
  refmpn_copyi(np, n2p, 2);
  std::free(n2p);
  return retval;
}

void refmpn_mod2(mp_ptr r, mp_srcptr a, mp_srcptr d) {
  REFMPN_ASSERT(!refmpn_overlap_p(r, 2, d, 2), "! refmpn_overlap_p (r, (mp_size_t) 2, d, (mp_size_t) 2)");
  mp_limb_t D[2];
  D[1] = d[1];
  D[0] = d[0];
  // Both limbs of a are read before r is written, so r may overlap a in any
  // way.
  const mp_limb_t a0 = a[0], a1 = a[1];
  r[0] = a0;
  r[1] = a1;

  // Double the divisor until its top bit is set or it reaches the dividend.
  int n = 0;
  while ((D[1] & REFMPN_LIMB_HIGHBIT) == 0 && refmpn_cmp(r, D, 2) > 0) {
    refmpn_lshift(D, D, 2, 1);
    n++;
    REFMPN_ASSERT(n <= ZORV_LIMB_BITS, "n <= (64 - 0)");
  }
  // Subtract each multiple d·2^n, ..., d·2, d that still fits.
  while (n >= 0) {
    if (refmpn_cmp(r, D, 2) >= 0)
      REFMPN_ASSERT(refmpn_sub_n(r, r, D, 2) == 0, "(refmpn_sub_n (r, r, D, (mp_size_t) 2)) == 0");
    refmpn_rshift(D, D, 2, 1);
    n--;
  }
  REFMPN_ASSERT(refmpn_cmp(r, d, 2) < 0, "refmpn_cmp (r, d, (mp_size_t) 2) < 0");
}

void refmpn_bdiv_q(mp_ptr qp, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn) {
  REFMPN_ASSERT(nn >= 0, "nn >= 0");
  REFMPN_ASSERT(dn >= 1, "dn >= 1");
  REFMPN_ASSERT((dp[0] & 1) == 1, "(dp[0] & 1) == 1");
  if (nn == 0) return;
  const mp_limb_t dinv = refmpn_neg_binvert_limb(dp[0]);
  // The dividend less the multiples taken so far; the quotient is written
  // only after it is copied, so that qp may lie on np.
  mp_ptr rest = refmpn_memdup_limbs(np, nn);
  for (mp_size_t i = 0; i < nn; i++) {
    const mp_limb_t q = rest[i] * -dinv;
    const mp_size_t span = dn < nn - i ? dn : nn - i;
    const mp_limb_t borrow = refmpn_submul_1(rest + i, dp, span, q);
    if (i + span < nn) refmpn_sub_1(rest + i + span, rest + i + span, nn - i - span, borrow);
    qp[i] = q;
  }
  refmpn_free_limbs(rest);
}
