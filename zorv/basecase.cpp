// The schoolbook product, on which every product of the library ends:
// {rp, 2n} = {ap, n}·{bp, n}.
//
// It takes the rows of bp in groups of up to four: one pass over {ap, n} per
// group adds {ap, n}·{bp + j, k} to the product so far, so that the operand
// and the product are read n/4 times rather than n times.  The first group
// has n mod 4 rows (four when 4 divides n) and writes its limbs without
// adding; the others have four.  A product of up to four limbs is that one
// pass, which runs as straight-line code.
//
// A pass keeps the part of its sum that has moved above the current limb as
// a carry C of k limbs.  At limb i with V = {bp + j, k} the sum
// r_i + C + a_i·V is below B^(k+1), since C < B^k: its low limb is the
// result, the k limbs above it the next C.

#include "internal.h"
#include "paths.h"

using zorv::u128;

namespace {

// The largest group of rows that one pass takes.
constexpr int GROUP = 4;

// Rows in the first group: n mod 4, or 4 where that is 0.
constexpr int first_group(mp_size_t n) { return static_cast<int>((n - 1) % GROUP) + 1; }

// ---- Portable ----

// {rp, n + k} = {ap, n}·{vp, k}, plus {rp, n} when accumulate.  The carry
// is limb by limb: t_j = a_i·v_j + C_j + hi(t_(j-1)) never exceeds
// (B - 1)² + 2·(B - 1) = B² - 1.
template <int k, bool accumulate>
void rows_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_srcptr vp) {
  mp_limb_t carry[k] = {};
  for (mp_size_t i = 0; i < n; i++) {
    u128 t = static_cast<u128>(ap[i]) * vp[0] + carry[0] + (accumulate ? rp[i] : 0);
    rp[i] = static_cast<mp_limb_t>(t);
    for (int j = 1; j < k; j++) {
      t = static_cast<u128>(ap[i]) * vp[j] + carry[j] + static_cast<mp_limb_t>(t >> 64);
      carry[j - 1] = static_cast<mp_limb_t>(t);
    }
    carry[k - 1] = static_cast<mp_limb_t>(t >> 64);
  }
  for (int j = 0; j < k; j++) rp[n + j] = carry[j];
}

// {rp, 2n} = {ap, n}·{bp, n} for a fixed n of 1 or 2: the one pass of the
// product, which the compiler unrolls into straight-line code.  (For 3 and
// 4 limbs its straight-line code is slower than the pass's loop.)
template <int n>
void mul_straight_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp) {
  rows_portable<n, false>(rp, ap, n, bp);
}

}  // namespace

void zorv::mul_basecase_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  switch (n) {
    case 1: return mul_straight_portable<1>(rp, ap, bp);
    case 2: return mul_straight_portable<2>(rp, ap, bp);
  }
  const int first = first_group(n);
  switch (first) {
    case 1: rows_portable<1, false>(rp, ap, n, bp); break;
    case 2: rows_portable<2, false>(rp, ap, n, bp); break;
    case 3: rows_portable<3, false>(rp, ap, n, bp); break;
    default: rows_portable<4, false>(rp, ap, n, bp); break;
  }
  for (mp_size_t j = first; j < n; j += GROUP) rows_portable<GROUP, true>(rp + j, ap, n, bp + j);
}

#ifdef ZORV_X86_ASM

namespace {

// ---- mulx (BMI2) ----
//
// A step of a pass, at limb i, in two short carry chains that each start
// with an add, rather than in chains that run the length of the pass: the
// first forms a_i·V (+ r_i) in l0 and the registers N0..N(k-1), adding the
// low limb of each product a_i·v_j to the high limb of the one before; the
// second adds C, in P0..P(k-1), and stores the result limb.  Neither chain
// can carry out of its top limb: a_i·V + r_i < B^(k+1) - B^k, and the whole
// sum is below B^(k+1).  Only the second chain lies on the path from one
// step to the next, two additions long whatever k is, so that the steps of
// a pass overlap; on the AMD EPYC (Zen 5) that this was measured on, that
// beats the two chains of adcx and adox, which take one addition per limb
// product but make each step wait for the one before.
//
// The steps of a pass go in pairs, C moving from the x registers to the y
// registers and back, with the multipliers in registers where the compiler
// has them to spare, and for four rows in memory: with a, r and i, a pass of
// four rows takes 14 registers, all that a build that keeps a frame pointer
// has.  a and r point past the ends of the operand and of the row, and i
// counts from -n up to 0, so one addition steps both.  An odd n enters the
// loop at its second step.

// clang-format off
#define ZORV_LIMB(base, offset) offset "(%[" base "],%[i],8)"
// The first chain: a_i·V (a_i at address A), plus r_i (at R) where ADD is
// ZORV_ADD_ROW(R).  The first product's low limb goes to l0 and its high
// limb to N0; the low limb of each later product, in l1, is added to the
// high limb below it, with op0 for the first of these additions (adc after
// ADD, add without it).
#define ZORV_ADD_ROW(R) "add " R ", %[l0]\n\t"
#define ZORV_PRODUCTS2(A, N, ADD, op0)                                          \
  "mov " A ", %%rdx\n\t"                                                        \
  "mulx %[v0], %[l0], %[" N "0]\n\t" ADD                                        \
  "mulx %[v1], %[l1], %[" N "1]\n\t" op0 " %[l1], %[" N "0]\n\t"
#define ZORV_PRODUCTS3(A, N, ADD, op0) ZORV_PRODUCTS2(A, N, ADD, op0)           \
  "mulx %[v2], %[l1], %[" N "2]\n\t" "adc %[l1], %[" N "1]\n\t"
#define ZORV_PRODUCTS4(A, N, ADD, op0) ZORV_PRODUCTS3(A, N, ADD, op0)           \
  "mulx %[v3], %[l1], %[" N "3]\n\t" "adc %[l1], %[" N "2]\n\t"
// The second chain: C, in P, added, and the result limb stored at R.
#define ZORV_SUM2(R, P, N)                                                      \
  "add %[" P "0], %[l0]\n\t" "mov %[l0], " R "\n\t"                              \
  "adc %[" P "1], %[" N "0]\n\t"
#define ZORV_SUM3(R, P, N) ZORV_SUM2(R, P, N) "adc %[" P "2], %[" N "1]\n\t"
#define ZORV_SUM4(R, P, N) ZORV_SUM3(R, P, N) "adc %[" P "3], %[" N "2]\n\t"
// One step of k rows, whose top limb is N<top>: each chain ends there.
#define ZORV_STEP(k, top, A, R, P, N, ADD, op0)                                 \
  ZORV_PRODUCTS##k(A, N, ADD, op0) "adc $0, %[" N #top "]\n\t"                   \
  ZORV_SUM##k(R, P, N) "adc $0, %[" N #top "]\n\t"
// The first step of a pass that adds no row, where C is 0: the product's
// low limb is the result, the rest the next C.
#define ZORV_FIRST_STEP(k, top, A, R, N)                                        \
  ZORV_PRODUCTS##k(A, N, "", "add") "adc $0, %[" N #top "]\n\t"                  \
  "mov %[l0], " R "\n\t"
// A pass of k rows: C starts at 0 in the x registers (in y for an odd n,
// which enters at the second step), the steps move it to y and back, and
// the last C goes above the row.
#define ZORV_PASS(k, top, ADD0, ADD8, op0, ZERO_X, ZERO_Y, STORE_X)             \
  "test $1, %k[i]\n\t"                                                          \
  "jnz 1f\n\t"                                                                  \
  ZERO_X                                                                        \
  "jmp 2f\n"                                                                    \
  "1:\n\t"                                                                      \
  ZERO_Y                                                                        \
  "dec %[i]\n\t"                                                                \
  "jmp 3f\n"                                                                    \
  "2:\n\t" ZORV_STEP(k, top, ZORV_LIMB("a", "0"), ZORV_LIMB("r", "0"), "x", "y", ADD0, op0) \
  "3:\n\t" ZORV_STEP(k, top, ZORV_LIMB("a", "8"), ZORV_LIMB("r", "8"), "y", "x", ADD8, op0) \
  "add $2, %[i]\n\t"                                                            \
  "jnz 2b\n\t"                                                                  \
  STORE_X
#define ZORV_ZERO2(R) "xor %k[" R "0], %k[" R "0]\n\txor %k[" R "1], %k[" R "1]\n\t"
#define ZORV_ZERO3(R) ZORV_ZERO2(R) "xor %k[" R "2], %k[" R "2]\n\t"
#define ZORV_ZERO4(R) ZORV_ZERO3(R) "xor %k[" R "3], %k[" R "3]\n\t"
#define ZORV_STORE2 "mov %[x0], (%[r])\n\tmov %[x1], 8(%[r])\n\t"
#define ZORV_STORE3 ZORV_STORE2 "mov %[x2], 16(%[r])\n\t"
#define ZORV_STORE4 ZORV_STORE3 "mov %[x3], 24(%[r])\n\t"
// clang-format on

// {rp, n + 1} = {ap, n}·v: the one row of a first group of one, in a
// single carry chain that runs the length of the row (inc leaves the carry
// flag alone).
__attribute__((target("bmi2"))) void mul_1_row_mulx(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_srcptr vp) {
  mp_srcptr a = ap + n;
  mp_ptr r = rp + n;
  int64_t i = -int64_t{n};
  mp_limb_t high, low, next;
  __asm__ volatile(
      "xor %k[high], %k[high]\n"  // clears the carry
      "1:\n\t"
      "mulx " ZORV_LIMB("a", "0") ", %[low], %[next]\n\t"
      "adc %[high], %[low]\n\t"
      "mov %[low], " ZORV_LIMB("r", "0") "\n\t"
      "mov %[next], %[high]\n\t"
      "inc %[i]\n\t"
      "jnz 1b\n\t"
      "adc $0, %[high]\n\t"
      "mov %[high], (%[r])\n\t"
      : [i] "+&r"(i), [high] "=&r"(high), [low] "=&r"(low), [next] "=&r"(next)
      : [a] "r"(a), [r] "r"(r), "d"(vp[0])
      : "cc", "memory");
}

// {rp, n + 2} = {ap, n}·{vp, 2}.
__attribute__((target("bmi2"))) void mul_2_rows_mulx(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_srcptr vp) {
  mp_srcptr a = ap + n;
  mp_ptr r = rp + n;
  int64_t i = -int64_t{n};
  const mp_limb_t v0 = vp[0], v1 = vp[1];
  mp_limb_t x0, x1, y0, y1, l0, l1;
  __asm__ volatile(
      ZORV_PASS(2, 1, "", "", "add", ZORV_ZERO2("x"), ZORV_ZERO2("y"), ZORV_STORE2)
      : [i] "+&r"(i), [x0] "=&r"(x0), [x1] "=&r"(x1), [y0] "=&r"(y0), [y1] "=&r"(y1), [l0] "=&r"(l0), [l1] "=&r"(l1)
      : [a] "r"(a), [r] "r"(r), [v0] "rm"(v0), [v1] "rm"(v1)
      : "rdx", "cc", "memory");
}

// {rp, n + 3} = {ap, n}·{vp, 3}.
__attribute__((target("bmi2"))) void mul_3_rows_mulx(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_srcptr vp) {
  mp_srcptr a = ap + n;
  mp_ptr r = rp + n;
  int64_t i = -int64_t{n};
  const mp_limb_t v0 = vp[0], v1 = vp[1], v2 = vp[2];
  mp_limb_t x0, x1, x2, y0, y1, y2, l0, l1;
  __asm__ volatile(ZORV_PASS(3, 2, "", "", "add", ZORV_ZERO3("x"), ZORV_ZERO3("y"), ZORV_STORE3)
                   : [i] "+&r"(i), [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [y0] "=&r"(y0), [y1] "=&r"(y1),
                     [y2] "=&r"(y2), [l0] "=&r"(l0), [l1] "=&r"(l1)
                   : [a] "r"(a), [r] "r"(r), [v0] "rm"(v0), [v1] "rm"(v1), [v2] "rm"(v2)
                   : "rdx", "cc", "memory");
}

// {rp, n + 4} = {ap, n}·{vp, 4}, plus {rp, n} when accumulate.
// Outside AddressSanitizer, which would keep the locals that the asm reads
// in memory of its own, through one more register than there is: the asm's
// accesses are not checked either way.
template <bool accumulate>
__attribute__((target("bmi2"), no_sanitize("address"))) void rows_4_mulx(mp_ptr rp, mp_srcptr ap, mp_size_t n,
                                                                         mp_srcptr vp) {
  mp_srcptr a = ap + n;
  mp_ptr r = rp + n;
  int64_t i = -int64_t{n};
  const mp_limb_t v0 = vp[0], v1 = vp[1], v2 = vp[2], v3 = vp[3];
  mp_limb_t x0, x1, x2, x3, y0, y1, y2, y3, l0, l1;
  if constexpr (accumulate) {
    __asm__ volatile(ZORV_PASS(4, 3, ZORV_ADD_ROW(ZORV_LIMB("r", "0")), ZORV_ADD_ROW(ZORV_LIMB("r", "8")), "adc",
                               ZORV_ZERO4("x"), ZORV_ZERO4("y"), ZORV_STORE4)
                     : [i] "+&r"(i), [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [x3] "=&r"(x3), [y0] "=&r"(y0),
                       [y1] "=&r"(y1), [y2] "=&r"(y2), [y3] "=&r"(y3), [l0] "=&r"(l0), [l1] "=&r"(l1)
                     : [a] "r"(a), [r] "r"(r), [v0] "m"(v0), [v1] "m"(v1), [v2] "m"(v2), [v3] "m"(v3)
                     : "rdx", "cc", "memory");
  } else {
    __asm__ volatile(ZORV_PASS(4, 3, "", "", "add", ZORV_ZERO4("x"), ZORV_ZERO4("y"), ZORV_STORE4)
                     : [i] "+&r"(i), [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [x3] "=&r"(x3), [y0] "=&r"(y0),
                       [y1] "=&r"(y1), [y2] "=&r"(y2), [y3] "=&r"(y3), [l0] "=&r"(l0), [l1] "=&r"(l1)
                     : [a] "r"(a), [r] "r"(r), [v0] "m"(v0), [v1] "m"(v1), [v2] "m"(v2), [v3] "m"(v3)
                     : "rdx", "cc", "memory");
  }
}

// {rp, 6} = {ap, 3}·{bp, 3} and {rp, 8} = {ap, 4}·{bp, 4}: the one pass of
// such a product in straight-line code, which saves the loop and the
// zeroing of C, and adds nothing in the first step.
__attribute__((target("bmi2"), noinline)) void mul_3x3_mulx(mp_ptr rp, mp_srcptr ap, mp_srcptr bp) {
  mp_limb_t x0, x1, x2, y0, y1, y2, l0, l1;
  __asm__ volatile(ZORV_FIRST_STEP(3, 2, "(%[a])", "(%[r])", "x")
                       ZORV_STEP(3, 2, "8(%[a])", "8(%[r])", "x", "y", "", "add")
                           ZORV_STEP(3, 2, "16(%[a])", "16(%[r])", "y", "x", "", "add")
                   "mov %[x0], 24(%[r])\n\t"
                   "mov %[x1], 32(%[r])\n\t"
                   "mov %[x2], 40(%[r])\n\t"
                   : [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [y0] "=&r"(y0), [y1] "=&r"(y1), [y2] "=&r"(y2),
                     [l0] "=&r"(l0), [l1] "=&r"(l1)
                   : [a] "r"(ap), [r] "r"(rp), [v0] "m"(bp[0]), [v1] "m"(bp[1]), [v2] "m"(bp[2])
                   : "rdx", "cc", "memory");
}

// (As for rows_4_mulx, outside AddressSanitizer.)
__attribute__((target("bmi2"), noinline, no_sanitize("address"))) void mul_4x4_mulx(mp_ptr rp, mp_srcptr ap,
                                                                                    mp_srcptr bp) {
  const mp_limb_t v0 = bp[0], v1 = bp[1], v2 = bp[2], v3 = bp[3];
  mp_limb_t x0, x1, x2, x3, y0, y1, y2, y3, l0, l1;
  __asm__ volatile(ZORV_FIRST_STEP(4, 3, "(%[a])", "(%[r])", "x")
                       ZORV_STEP(4, 3, "8(%[a])", "8(%[r])", "x", "y", "", "add")
                           ZORV_STEP(4, 3, "16(%[a])", "16(%[r])", "y", "x", "", "add")
                               ZORV_STEP(4, 3, "24(%[a])", "24(%[r])", "x", "y", "", "add")
                   "mov %[y0], 32(%[r])\n\t"
                   "mov %[y1], 40(%[r])\n\t"
                   "mov %[y2], 48(%[r])\n\t"
                   "mov %[y3], 56(%[r])\n\t"
                   : [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [x3] "=&r"(x3), [y0] "=&r"(y0), [y1] "=&r"(y1),
                     [y2] "=&r"(y2), [y3] "=&r"(y3), [l0] "=&r"(l0), [l1] "=&r"(l1)
                   : [a] "r"(ap), [r] "r"(rp), [v0] "m"(v0), [v1] "m"(v1), [v2] "m"(v2), [v3] "m"(v3)
                   : "rdx", "cc", "memory");
}

#undef ZORV_STORE4
#undef ZORV_STORE3
#undef ZORV_STORE2
#undef ZORV_ZERO4
#undef ZORV_ZERO3
#undef ZORV_ZERO2
#undef ZORV_PASS
#undef ZORV_FIRST_STEP
#undef ZORV_STEP
#undef ZORV_SUM4
#undef ZORV_SUM3
#undef ZORV_SUM2
#undef ZORV_PRODUCTS4
#undef ZORV_PRODUCTS3
#undef ZORV_PRODUCTS2
#undef ZORV_ADD_ROW
#undef ZORV_LIMB

// n > 4: the first group of rows, then the passes of four.
__attribute__((target("bmi2"), noinline)) void mul_passes_mulx(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  const int first = first_group(n);
  switch (first) {
    case 1: mul_1_row_mulx(rp, ap, n, bp); break;
    case 2: mul_2_rows_mulx(rp, ap, n, bp); break;
    case 3: mul_3_rows_mulx(rp, ap, n, bp); break;
    default: rows_4_mulx<false>(rp, ap, n, bp); break;
  }
  for (mp_size_t j = first; j < n; j += GROUP) rows_4_mulx<true>(rp + j, ap, n, bp + j);
}

}  // namespace

// Up to four limbs in straight-line code; the rest out of line, so that the
// shortest products save none of the registers that the passes need.
__attribute__((target("bmi2"))) void zorv::mul_basecase_bmi2(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  switch (n) {
    case 1: return mul_straight_portable<1>(rp, ap, bp);
    case 2: return mul_straight_portable<2>(rp, ap, bp);
    case 3: return mul_3x3_mulx(rp, ap, bp);
    case 4: return mul_4x4_mulx(rp, ap, bp);
    default: return mul_passes_mulx(rp, ap, bp, n);
  }
}

#endif

void zorv::mul_basecase(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  zorv::dispatch<zorv::paths::MUL_BASECASE>(n, rp, ap, bp, n);
}
