// Addition and subtraction of limb vectors, comparison, zero test and copy.
#include "paths.h"

namespace {

// One limb of a carry chain: *r = a ± b ± carry, returning the carry out.
using CarryStep = unsigned char (*)(unsigned char carry, mp_limb_t a, mp_limb_t b, mp_limb_t *r);

// {rp, n} = {ap, n} ± {bp, n} through step, unrolled by four so that the
// carry stays in the flags from one limb to the next.
template <CarryStep step>
mp_limb_t carry_chain(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  unsigned char carry = 0;
  mp_size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    carry = step(carry, ap[i], bp[i], &rp[i]);
    carry = step(carry, ap[i + 1], bp[i + 1], &rp[i + 1]);
    carry = step(carry, ap[i + 2], bp[i + 2], &rp[i + 2]);
    carry = step(carry, ap[i + 3], bp[i + 3], &rp[i + 3]);
  }
  for (; i < n; i++) carry = step(carry, ap[i], bp[i], &rp[i]);
  return carry;
}

}  // namespace

mp_limb_t zorv::add_n_portable(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return carry_chain<add_carry>(rp, s1, s2, n);
}

mp_limb_t zorv::sub_n_portable(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return carry_chain<sub_borrow>(rp, s1, s2, n);
}

void zorv::copyi_portable(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) rp[i] = sp[i];
}

#ifdef ZORV_X86_ASM

// The carry chain with the carry in the flag from the first limb to the
// last: op is adc or sbb, which every x86-64 processor has.  Only mov, lea,
// dec, jnz and jrcxz run between two of them, and none of these touches the
// carry flag.  rcx holds each limb on its way and each block's count for
// jrcxz, so that the chain needs no register that a call must save.  The limbs below a multiple of eight go first: one,
// two, then four, each block skipped by jrcxz on a count worked out before the chain starts.  Each limb is read before
// the limb of rp at its place is written, so rp may lie on either source.
#define ZORV_CARRY_STEP(op, offset) \
  "mov " offset "(%[a]), %%rcx\n\t" op " " offset "(%[b]), %%rcx\n\tmov %%rcx, " offset "(%[r])\n\t"
#define ZORV_CARRY_ADVANCE(bytes) \
  "lea " bytes "(%[a]), %[a]\n\tlea " bytes "(%[b]), %[b]\n\tlea " bytes "(%[r]), %[r]\n\t"
#define ZORV_CARRY_CHAIN(op) \
  "xor %%eax, %%eax\n\t"                                                                      \
  "mov %[one], %%rcx\n\t"                                                                     \
  "jrcxz 1f\n\t"                                                                              \
  ZORV_CARRY_STEP(op, "0") ZORV_CARRY_ADVANCE("8")                                             \
  "1:\n\t"                                                                                    \
  "mov %[two], %%rcx\n\t"                                                                     \
  "jrcxz 2f\n\t"                                                                              \
  ZORV_CARRY_STEP(op, "0") ZORV_CARRY_STEP(op, "8") ZORV_CARRY_ADVANCE("16")                    \
  "2:\n\t"                                                                                    \
  "mov %[four], %%rcx\n\t"                                                                    \
  "jrcxz 3f\n\t"                                                                              \
  ZORV_CARRY_STEP(op, "0") ZORV_CARRY_STEP(op, "8") ZORV_CARRY_STEP(op, "16")                  \
  ZORV_CARRY_STEP(op, "24") ZORV_CARRY_ADVANCE("32")                                           \
  "3:\n\t"                                                                                    \
  "mov %[eights], %%rcx\n\t"                                                                  \
  "jrcxz 5f\n"                                                                                \
  "4:\n\t"                                                                                    \
  ZORV_CARRY_STEP(op, "0") ZORV_CARRY_STEP(op, "8") ZORV_CARRY_STEP(op, "16")                  \
  ZORV_CARRY_STEP(op, "24") ZORV_CARRY_STEP(op, "32") ZORV_CARRY_STEP(op, "40")                \
  ZORV_CARRY_STEP(op, "48") ZORV_CARRY_STEP(op, "56") ZORV_CARRY_ADVANCE("64")                 \
  "dec %[eights]\n\t"                                                                         \
  "jnz 4b\n"                                                                                  \
  "5:\n\t"                                                                                    \
  "setc %%al\n\t"

// {rp, n} = {ap, n} op {bp, n}, returning the carry out of the top limb.
#define ZORV_CARRY_FUNCTION(name, op)                                                                    \
  mp_limb_t name(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {                                   \
    const uint64_t size = static_cast<uint64_t>(n);                                                      \
    const uint64_t one = size & 1, two = size & 2, four = size & 4;                                      \
    uint64_t eights = size >> 3;                                                                         \
    mp_limb_t carry;                                                                                     \
    __asm__ volatile(ZORV_CARRY_CHAIN(op)                                                                \
                     : [a] "+&r"(ap), [b] "+&r"(bp), [r] "+&r"(rp), [eights] "+&r"(eights), "=&a"(carry) \
                     : [one] "rm"(one), [two] "rm"(two), [four] "rm"(four)                               \
                     : "rcx", "cc", "memory");                                                           \
    return carry;                                                                                        \
  }

ZORV_CARRY_FUNCTION(zorv::add_n_x86_64, "adc")
ZORV_CARRY_FUNCTION(zorv::sub_n_x86_64, "sbb")

#undef ZORV_CARRY_FUNCTION
#undef ZORV_CARRY_CHAIN
#undef ZORV_CARRY_ADVANCE
#undef ZORV_CARRY_STEP

// The copy upwards: up to a 32-byte boundary of rp for a long copy (from
// paths::COPYI_ALIGN_MIN limbs on), so that no vector store straddles two
// cache lines, which costs a long copy up to half its speed as the placement
// of rp falls (a shorter copy gains less than the steps cost); then 16 limbs
// a turn in four vectors, all four read before any is written; then one
// vector a turn; then limb by limb.  With rp below sp a turn writes over
// limbs of sp that it or an earlier step has read, and never over the ones
// a later turn reads.  Only ymm0 to ymm3 are used.
__attribute__((noinline)) void zorv::copyi_avx(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  constexpr uintptr_t VECTOR_LIMBS = 4;
  const auto head =
      n < paths::COPYI_ALIGN_MIN
          ? 0
          : static_cast<int64_t>((0 - reinterpret_cast<uintptr_t>(rp) / sizeof(mp_limb_t)) % VECTOR_LIMBS);
  int64_t i = 0;
  for (; i < head; i++) rp[i] = sp[i];
  const int64_t sixteens = head + ((n - head) & ~int64_t{15}), fours = head + ((n - head) & ~int64_t{3});
  __asm__ volatile(
      "cmp %[sixteens], %[i]\n\t"
      "jge 2f\n"
      "1:\n\t"
      "vmovdqu (%[s],%[i],8), %%ymm0\n\t"
      "vmovdqu 32(%[s],%[i],8), %%ymm1\n\t"
      "vmovdqu 64(%[s],%[i],8), %%ymm2\n\t"
      "vmovdqu 96(%[s],%[i],8), %%ymm3\n\t"
      "vmovdqu %%ymm0, (%[r],%[i],8)\n\t"
      "vmovdqu %%ymm1, 32(%[r],%[i],8)\n\t"
      "vmovdqu %%ymm2, 64(%[r],%[i],8)\n\t"
      "vmovdqu %%ymm3, 96(%[r],%[i],8)\n\t"
      "add $16, %[i]\n\t"
      "cmp %[sixteens], %[i]\n\t"
      "jl 1b\n"
      "2:\n\t"
      "cmp %[fours], %[i]\n\t"
      "jge 4f\n"
      "3:\n\t"
      "vmovdqu (%[s],%[i],8), %%ymm0\n\t"
      "vmovdqu %%ymm0, (%[r],%[i],8)\n\t"
      "add $4, %[i]\n\t"
      "cmp %[fours], %[i]\n\t"
      "jl 3b\n"
      "4:\n\t"
      "vzeroupper\n\t"
      : [i] "+&r"(i)
      : [s] "r"(sp), [r] "r"(rp), [sixteens] "r"(sixteens), [fours] "r"(fours)
      : "xmm0", "xmm1", "xmm2", "xmm3", "cc", "memory");
  for (; i < n; i++) rp[i] = sp[i];
}

// A copy of 8 to 15 limbs: every limb is read, in two vectors from each end
// that may overlap each other, before any is written, so any overlap of rp
// and sp is safe; nothing outside {sp, n} is read.  (Two pairs of 32-byte
// vectors cover 8 to 16 limbs.)
static_assert(zorv::paths::COPYI_YMM_MIN >= 8 && zorv::paths::COPYI_LOOP_MIN - 1 <= 16);
__attribute__((noinline)) void zorv::copyi_avx_8to15(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  mp_srcptr s_end = sp + n;
  mp_ptr r_end = rp + n;
  __asm__ volatile(
      "vmovdqu (%[s]), %%ymm0\n\t"
      "vmovdqu 32(%[s]), %%ymm1\n\t"
      "vmovdqu -64(%[s_end]), %%ymm2\n\t"
      "vmovdqu -32(%[s_end]), %%ymm3\n\t"
      "vmovdqu %%ymm0, (%[r])\n\t"
      "vmovdqu %%ymm1, 32(%[r])\n\t"
      "vmovdqu %%ymm2, -64(%[r_end])\n\t"
      "vmovdqu %%ymm3, -32(%[r_end])\n\t"
      "vzeroupper\n\t"
      :
      : [s] "r"(sp), [r] "r"(rp), [s_end] "r"(s_end), [r_end] "r"(r_end)
      : "xmm0", "xmm1", "xmm2", "xmm3", "memory");
}

// 4 to 7 limbs the same way in 16-byte vectors, which need no vzeroupper;
// small enough for the compiler to take in line into copyi, since a call
// costs these short copies more than the copy.  (Two pairs of 16-byte
// vectors cover 4 to 8 limbs.)
static_assert(zorv::paths::COPYI_XMM_MIN >= 4 && zorv::paths::COPYI_YMM_MIN - 1 <= 8);
void zorv::copyi_avx_4to7(mp_ptr rp, mp_srcptr sp, mp_size_t n) {
  __asm__ volatile(
      "vmovdqu (%[s]), %%xmm0\n\t"
      "vmovdqu 16(%[s]), %%xmm1\n\t"
      "vmovdqu -32(%[s_end]), %%xmm2\n\t"
      "vmovdqu -16(%[s_end]), %%xmm3\n\t"
      "vmovdqu %%xmm0, (%[r])\n\t"
      "vmovdqu %%xmm1, 16(%[r])\n\t"
      "vmovdqu %%xmm2, -32(%[r_end])\n\t"
      "vmovdqu %%xmm3, -16(%[r_end])\n\t"
      :
      : [s] "r"(sp), [r] "r"(rp), [s_end] "r"(sp + n), [r_end] "r"(rp + n)
      : "xmm0", "xmm1", "xmm2", "xmm3", "memory");
}

#endif

mp_limb_t zorv::add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return dispatch<paths::ADD_N>(n, rp, s1, s2, n);
}

mp_limb_t zorv::sub_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  return dispatch<paths::SUB_N>(n, rp, s1, s2, n);
}

// The carry stops early; in place nothing above it needs a copy.
mp_limb_t zorv::add_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t carry = s2;
  mp_size_t i = 0;
  for (; carry != 0 && i < n; i++) {
    const mp_limb_t sum = s1[i] + carry;
    carry = sum < carry;
    rp[i] = sum;
  }
  if (rp != s1) copyi(rp + i, s1 + i, n - i);
  return carry;
}

mp_limb_t zorv::sub_1(mp_ptr rp, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  mp_limb_t borrow = s2;
  mp_size_t i = 0;
  for (; borrow != 0 && i < n; i++) {
    const mp_limb_t a = s1[i];
    rp[i] = a - borrow;
    borrow = a < borrow;
  }
  if (rp != s1) copyi(rp + i, s1 + i, n - i);
  return borrow;
}

int zorv::cmp(mp_srcptr x, mp_srcptr y, mp_size_t n) {
  for (mp_size_t i = n - 1; i >= 0; i--) {
    if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
  }
  return 0;
}

int zorv::zero_p(mp_srcptr p, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) {
    if (p[i] != 0) return 0;
  }
  return 1;
}

void zorv::copyi(mp_ptr rp, mp_srcptr sp, mp_size_t n) { dispatch<paths::COPYI>(n, rp, sp, n); }

ZORV_EXPORT(__zorvn_add_n, add_n);
ZORV_EXPORT(__zorvn_sub_n, sub_n);
ZORV_EXPORT(__zorvn_add_1, add_1);
ZORV_EXPORT(__zorvn_sub_1, sub_1);
ZORV_EXPORT(__zorvn_cmp, cmp);
ZORV_EXPORT(__zorvn_zero_p, zero_p);
ZORV_EXPORT(__zorvn_copyi, copyi);
