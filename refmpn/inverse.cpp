// Limb-vector inverses and Montgomery reduction.  The reciprocal is a plain
// truncating division; the 2-adic inverse comes from the library's Hensel
// division and is proved here by a reference product; the reduction adds its
// row carries with the library's vector addition.
#include "refmpn/refmpn.h"

namespace {

// Requests for temporary scratch of up to this many bytes are served from
// the caller's stack, larger ones by the library's reentrant allocator.
constexpr size_t STACK_SCRATCH_BYTES = 0x7f00;
constexpr size_t STACK_SCRATCH_LIMBS = STACK_SCRATCH_BYTES / sizeof(mp_limb_t);

// One request of count limbs under the temporary scheme: stack_block, when
// the request fits there, else a block chained to *marker.
mp_ptr temporary_limbs(zorv_tmp_reentrant_t **marker, mp_limb_t (&stack_block)[STACK_SCRATCH_LIMBS], mp_size_t count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(mp_limb_t);
  if (bytes <= STACK_SCRATCH_BYTES) return stack_block;
  return static_cast<mp_ptr>(__zorv_tmp_reentrant_alloc(marker, bytes));
}

void release_temporary(zorv_tmp_reentrant_t *marker) {
  if (marker != nullptr) __zorv_tmp_reentrant_free(marker);
}

// The inverse of the odd limb n modulo B: a table entry right modulo 2^8,
// then three Newton steps, each doubling the number of correct bits.
mp_limb_t binvert_limb(mp_limb_t n) {
  REFMPN_ASSERT((n & 1) == 1, "(__n & 1) == 1");
  mp_limb_t inverse = __zorv_binvert_limb_table[(n >> 1) & 0x7F];
  for (int step = 0; step < 3; step++) inverse = 2 * inverse - inverse * inverse * n;
  REFMPN_ASSERT(inverse * n == 1, "(__inv * __n & ((~ ((mp_limb_t) (0))) >> 0)) == 1");
  return inverse;
}

}  // namespace

void refmpn_invert(mp_ptr rp, mp_srcptr up, mp_size_t n, mp_ptr) {
  REFMPN_ASSERT(2 * n >= 0, "(2 * n) >= 0");
  // An empty vector has no reciprocal; refused before any scratch is taken.
  REFMPN_ASSERT(n >= 1, "n >= 1");
  zorv_tmp_reentrant_t *marker = nullptr;
  mp_limb_t tp_stack[STACK_SCRATCH_LIMBS], qp_stack[STACK_SCRATCH_LIMBS];
  mp_ptr tp = temporary_limbs(&marker, tp_stack, 2 * n);
  mp_ptr qp = temporary_limbs(&marker, qp_stack, n + 1);

  // {tp, 2n} = B^(2n) - 1, every limb all ones.
  REFMPN_ZERO_RANGE(tp, 2 * n);
  __zorvn_sub_1(tp, tp, 2 * n, 1);
  refmpn_tdiv_qr(qp, rp, 0, tp, 2 * n, up, n);
  // The quotient has n + 1 limbs; its top limb, B^n's multiple, is dropped.
  refmpn_copyi(rp, qp, n);
  release_temporary(marker);
}

void refmpn_binvert(mp_ptr rp, mp_srcptr up, mp_size_t n, mp_ptr) {
  REFMPN_ASSERT(n >= 0, "(n) >= 0");
  // An empty vector has no inverse; refused before any scratch is taken.
  REFMPN_ASSERT(n >= 1, "n >= 1");
  zorv_tmp_reentrant_t *marker = nullptr;
  mp_limb_t tp_stack[STACK_SCRATCH_LIMBS];
  mp_ptr tp = temporary_limbs(&marker, tp_stack, 2 * n);

  // {tp, n} = 1, divided 2-adically by {up, n}.
  REFMPN_ZERO_RANGE(tp, n);
  tp[0] = 1;
  const mp_limb_t inverse = binvert_limb(up[0]);
  __zorvn_sbpi1_bdiv_q(rp, tp, n, up, n, -inverse);

  // The inverse times {up, n} must be 1 modulo B^n.
  refmpn_mul_n(tp, rp, up, n);
  REFMPN_ASSERT(tp[0] == 1 && __zorvn_zero_p(tp + 1, n - 1), "tp[0] == 1 && __zorvn_zero_p (tp + 1, n - 1)");
  release_temporary(marker);
}

mp_limb_t refmpn_neg_binvert_limb(mp_limb_t d) {
  REFMPN_ASSERT((d & 1) == 1, "(d & 1) == 1");
  // Each step doubles the bits that are right: 3, 6, 12, 24, 48, 96.
  mp_limb_t inverse = d;
  for (int step = 0; step < 5; step++) inverse *= 2 - d * inverse;
  return -inverse;
}

mp_limb_t refmpn_redc_1(mp_ptr rp, mp_ptr up, mp_srcptr mp, mp_size_t n, mp_limb_t invm) {
  // Nothing to reduce with an empty modulus; refused before the library is
  // called.
  REFMPN_ASSERT(n >= 1, "n >= 1");
  // Each step makes the window's low limb zero by adding q·{mp, n} and keeps
  // the carry limb there, where it stands for position n + j.
  for (mp_size_t j = 0; j < n; j++) {
    const mp_limb_t q = up[j] * invm;
    up[j] = refmpn_addmul_1(up + j, mp, n, q);
  }
  return __zorvn_add_n(rp, up + n, up, n);
}
