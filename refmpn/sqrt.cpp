// Square root with remainder, one bit of the root at a time from the top.
// The remainder n - s² is kept exact: bit i joins the root when the
// remainder covers the growth (s + 2^i)² - s² = s·2^(i+1) + 2^(2i).
#include <cstdlib>

#include "refmpn/refmpn.h"

mp_size_t refmpn_sqrtrem(mp_ptr sp, mp_ptr rp, mp_srcptr np, mp_size_t nsize) {
  REFMPN_ASSERT(nsize >= 0, "nsize >= 0");
  // An empty operand has nothing to read, not even its top limb.
  if (nsize == 0) return 0;
  REFMPN_ASSERT(np[nsize - 1] != 0, "np[nsize - 1] != 0");
  const mp_size_t ssize = (nsize + 1) / 2;
  // The remainder may lie on the operand; the root touches neither.
  REFMPN_ASSERT(rp == nullptr || refmpn_overlap_fullonly_p(rp, np, nsize),
                "rp == ((void *)0) || ((np) == (rp) || ! ((np) + (nsize) > (rp) && (rp) + (nsize) > (np)))");
  REFMPN_ASSERT(rp == nullptr || !refmpn_overlap_p(sp, ssize, rp, nsize),
                "rp == ((void *)0) || ! ((sp) + ((nsize + 1) / 2) > (rp) && (rp) + (nsize) > (sp))");
  REFMPN_ASSERT(!refmpn_overlap_p(sp, ssize, np, nsize),
                "! ((sp) + ((nsize + 1) / 2) > (np) && (np) + (nsize) > (sp))");

  refmpn_zero(sp, ssize);
  mp_ptr dp = refmpn_memdup_limbs(np, nsize);
  mp_size_t dsize = nsize;
  const mp_size_t talloc = 2 * ssize + 1;
  mp_ptr tp = refmpn_malloc_limbs(talloc);

  for (int32_t i = ssize * ZORV_LIMB_BITS - 1; i >= 0; i--) {
    // t = s·2^(i+1).
    const mp_size_t low_limbs = (i + 1) / ZORV_LIMB_BITS;
    refmpn_zero(tp, low_limbs);
    const mp_limb_t shifted_out =
        refmpn_lshift_or_copy(tp + low_limbs, sp, ssize, static_cast<uint32_t>((i + 1) % ZORV_LIMB_BITS));
    tp[low_limbs + ssize] = shifted_out;
    mp_size_t tsize = low_limbs + ssize + (shifted_out != 0 ? 1 : 0);

    // t += 2^(2i).
    const mp_size_t k = 2 * i / ZORV_LIMB_BITS;
    if (k >= tsize) {
      refmpn_zero_extend(tp, tsize, k + 1);
      tsize = k + 1;
    }
    const mp_limb_t carry = refmpn_add_1(tp + k, tp + k, tsize - k, mp_limb_t{1} << (2 * i % ZORV_LIMB_BITS));
    REFMPN_ASSERT(tsize < talloc, "tsize < talloc");
    // Written also when zero: the subtraction below may read this limb.
    tp[tsize] = carry;
    if (carry != 0) tsize++;

    if (refmpn_cmp_twosizes(dp, dsize, tp, tsize) >= 0) {
      refmpn_setbit(sp, static_cast<mp_bitcnt_t>(i));
      REFMPN_ASSERT(refmpn_sub_n(dp, dp, tp, dsize) == 0, "(refmpn_sub_n (dp, dp, tp, dsize)) == 0");
      dsize = refmpn_normalize(dp, dsize);
    }
  }

  mp_size_t result;
  if (rp == nullptr) {
    result = refmpn_zero_p(dp, dsize) ? 0 : 1;
  } else {
    REFMPN_ASSERT(dsize == 0 || dp[dsize - 1] != 0, "dsize == 0 || dp[dsize-1] != 0");
    refmpn_copy(rp, dp, dsize);
    result = dsize;
  }
  std::free(dp);
  std::free(tp);
  return result;
}
