// Products of a limb vector by one limb.
#include "paths.h"

using zorv::u128;

namespace {

mp_limb_t mul_1_loop(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(ap[i]) * u + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

// a·b + c + d never exceeds 2^128 - 1, so one 128-bit sum holds each step.
mp_limb_t addmul_1_loop(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(bp[i]) * v + rp[i] + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

mp_limb_t submul_1_loop(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;  // high part of the product plus the borrow so far
  for (mp_size_t i = 0; i < n; i++) {
    const u128 product = static_cast<u128>(ap[i]) * v + carry;
    const mp_limb_t low = static_cast<mp_limb_t>(product);
    const mp_limb_t r = rp[i];
    rp[i] = r - low;
    carry = static_cast<mp_limb_t>(product >> 64) + (r < low);
  }
  return carry;
}

}  // namespace

// The loops out of line for the portable path of longer calls; up to
// paths::MUL_1_IN_LINE_MAX limbs they run in line, where the compiler unrolls
// them, so that the shortest calls take no branch and save no register.
__attribute__((noinline)) mp_limb_t zorv::mul_1_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  return mul_1_loop(rp, ap, n, u);
}

__attribute__((noinline)) mp_limb_t zorv::addmul_1_portable(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  return addmul_1_loop(rp, bp, n, v);
}

__attribute__((noinline)) mp_limb_t zorv::submul_1_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v) {
  return submul_1_loop(rp, ap, n, v);
}

#ifdef ZORV_X86_ASM

// Limb i of the product is lo(a[i]·u) + hi(a[i-1]·u) plus the carry of the
// limb below, so one adc chain runs through the whole vector: mulx leaves the
// flags alone, and so do mov, lea, dec and jrcxz between the adcs.  The hi
// limbs take turns in two registers.  The limbs below a multiple of four go
// first, one at a time.  Limb i of rp is written after a[i] is read, so rp may
// lie on or below ap.
__attribute__((target("bmi2"), noinline)) mp_limb_t zorv::mul_1_bmi2(mp_ptr rp, mp_srcptr ap, mp_size_t n,
                                                                     mp_limb_t u) {
  const uint64_t ones = static_cast<uint64_t>(n) & 3, fours = static_cast<uint64_t>(n) >> 2;
  mp_limb_t high = 0, low0, high0, low1;
  __asm__ volatile(
      "mov %[ones], %%rcx\n\t"
      "xor %%eax, %%eax\n\t"  // clears the carry
      "jrcxz 2f\n"
      "1:\n\t"
      "mulx (%[a]), %[low0], %[high0]\n\t"
      "adc %[high], %[low0]\n\t"
      "mov %[low0], (%[r])\n\t"
      "mov %[high0], %[high]\n\t"
      "lea 8(%[a]), %[a]\n\t"
      "lea 8(%[r]), %[r]\n\t"
      "dec %%ecx\n\t"
      "jnz 1b\n"
      "2:\n\t"
      "mov %[fours], %%rcx\n\t"
      "jrcxz 4f\n"
      "3:\n\t"
      "mulx (%[a]), %[low0], %[high0]\n\t"
      "mulx 8(%[a]), %[low1], %%rax\n\t"
      "adc %[high], %[low0]\n\t"
      "mov %[low0], (%[r])\n\t"
      "adc %[high0], %[low1]\n\t"
      "mov %[low1], 8(%[r])\n\t"
      "mulx 16(%[a]), %[low0], %[high0]\n\t"
      "mulx 24(%[a]), %[low1], %[high]\n\t"
      "adc %%rax, %[low0]\n\t"
      "mov %[low0], 16(%[r])\n\t"
      "adc %[high0], %[low1]\n\t"
      "mov %[low1], 24(%[r])\n\t"
      "lea 32(%[a]), %[a]\n\t"
      "lea 32(%[r]), %[r]\n\t"
      "dec %%rcx\n\t"
      "jnz 3b\n"
      "4:\n\t"
      "adc $0, %[high]\n\t"
      : [high] "+&r"(high), [a] "+&r"(ap), [r] "+&r"(rp), [low0] "=&r"(low0), [high0] "=&r"(high0), [low1] "=&r"(low1)
      : [ones] "rm"(ones), [fours] "rm"(fours), "d"(u)
      : "rax", "rcx", "cc", "memory");
  return high;
}

// Two limbs of addmul_1 at the given byte offsets: hi(b[i-1]·v), in high,
// and lo(b[i]·v) added through the carry flag (adcx), their sum added to
// rp[i] through the overflow flag (adox); high is left holding hi of the
// second product.  flip is applied to each limb of rp as it is read and as
// it is written: nothing for addmul_1, a complement for submul_1 (below).
// clang-format off
#define ZORV_MULACC_PAIR(offset, next, flip)         \
  "mulx " offset "(%[b]), %[low0], %[high0]\n\t"     \
  "mulx " next "(%[b]), %[low1], %[high1]\n\t"       \
  "mov " offset "(%[r]), %[old0]\n\t"                \
  "mov " next "(%[r]), %[old1]\n\t"                  \
  flip("%[old0]") flip("%[old1]")                    \
  "adcx %[high], %[low0]\n\t"                        \
  "adox %[old0], %[low0]\n\t"                        \
  flip("%[low0]")                                    \
  "mov %[low0], " offset "(%[r])\n\t"                \
  "adcx %[high0], %[low1]\n\t"                       \
  "adox %[old1], %[low1]\n\t"                        \
  flip("%[low1]")                                    \
  "mov %[low1], " next "(%[r])\n\t"                  \
  "mov %[high1], %[high]\n\t"
// clang-format on
#define ZORV_MULACC_ADVANCE(bytes) "lea " bytes "(%[b]), %[b]\n\tlea " bytes "(%[r]), %[r]\n\t"
#define ZORV_KEEP(reg) ""
#define ZORV_COMPLEMENT(reg) "not " reg "\n\t"

// Two carry chains that do not disturb each other: adcx adds hi(b[i-1]·v)
// to lo(b[i]·v) through the carry flag, adox adds the sum to rp[i] through
// the overflow flag.  mulx, mov, lea, not and jrcxz leave both flags alone.
// The limbs below a multiple of eight go first: one, two, then four, each
// block skipped by jrcxz on a count worked out before the chains start (the
// block of four, too long for the short jump of jrcxz, is entered by one on
// a count that is zero when it runs, and otherwise jumped over); then
// the loop counts rcx up to zero with lea and leaves through jrcxz.  The
// operands are addressed without an index register, which would cost the
// front end an extra micro-op on every memory operand.  The high limb is hi
// of the last product plus both carries, which the true high limb, at most
// v, always holds.  Limb i of rp is written after limb i of bp is read, so
// rp may lie on bp.
// clang-format off
#define ZORV_MULACC_1_ADX(flip)                                                                      \
  "xor %k[low0], %k[low0]\n\t" /* clears both flags */                                               \
  "mov %[one], %%rcx\n\t"                                                                            \
  "jrcxz 1f\n\t"                                                                                     \
  "mulx (%[b]), %[low0], %[high]\n\t"                                                                \
  "mov (%[r]), %[old0]\n\t"                                                                          \
  flip("%[old0]")                                                                                    \
  "adox %[old0], %[low0]\n\t"                                                                        \
  flip("%[low0]")                                                                                    \
  "mov %[low0], (%[r])\n\t" ZORV_MULACC_ADVANCE("8")                                                 \
  "1:\n\t"                                                                                           \
  "mov %[two], %%rcx\n\t"                                                                            \
  "jrcxz 2f\n\t" ZORV_MULACC_PAIR("0", "8", flip) ZORV_MULACC_ADVANCE("16")                          \
  "2:\n\t"                                                                                           \
  "mov %[no_four], %%rcx\n\t"                                                                        \
  "jrcxz 7f\n\t"                                                                                     \
  "jmp 3f\n"                                                                                         \
  "7:\n\t" ZORV_MULACC_PAIR("0", "8", flip) ZORV_MULACC_PAIR("16", "24", flip)                       \
  ZORV_MULACC_ADVANCE("32")                                                                          \
  "3:\n\t"                                                                                           \
  "mov %[eights], %%rcx\n\t"                                                                         \
  "jmp 5f\n"                                                                                         \
  "4:\n\t" ZORV_MULACC_PAIR("0", "8", flip) ZORV_MULACC_PAIR("16", "24", flip)                       \
  ZORV_MULACC_PAIR("32", "40", flip) ZORV_MULACC_PAIR("48", "56", flip) ZORV_MULACC_ADVANCE("64")    \
  "lea 1(%%rcx), %%rcx\n"                                                                            \
  "5:\n\t"                                                                                           \
  "jrcxz 6f\n\t"                                                                                     \
  "jmp 4b\n"                                                                                         \
  "6:\n\t"                                                                                           \
  "mov $0, %k[low0]\n\t"                                                                             \
  "adcx %[low0], %[high]\n\t"                                                                        \
  "adox %[low0], %[high]\n\t"
// clang-format on

namespace {

// {rp, n} += or -= {bp, n}·v through the chains above, returning the high
// limb or the borrow.  A subtraction runs as an addition on complements:
// with ~x = B - 1 - x limb by limb, ~(~r + s + c) = r - s - c + c'·B where
// c' is the carry out of the addition, so the complement of each limb of
// the sum is the limb of the difference and the overflow chain carries the
// borrow; the borrow out is then hi of the last product plus both carries,
// as the high limb of the addition is.
template <bool subtract>
__attribute__((target("bmi2,adx"), always_inline)) inline mp_limb_t mulacc_1_adx(mp_ptr rp, mp_srcptr bp, mp_size_t n,
                                                                                 mp_limb_t v) {
  const int64_t one = n & 1, two = n & 2, no_four = ~n & 4, eights = -int64_t{n >> 3};
  mp_limb_t high = 0, low0, high0, low1, high1, old0, old1;
#define ZORV_MULACC_OPERANDS                                                                    \
  : [high] "+&r"(high), [b] "+&r"(bp), [r] "+&r"(rp), [low0] "=&r"(low0), [high0] "=&r"(high0),                \
    [low1] "=&r"(low1), [high1] "=&r"(high1), [old0] "=&r"(old0), [old1] "=&r"(old1)                           \
  : [one] "rm"(one), [two] "rm"(two), [no_four] "rm"(no_four), [eights] "rm"(eights), "d"(v)                         \
  : "rcx", "cc", "memory"
  if constexpr (subtract) {
    __asm__ volatile(ZORV_MULACC_1_ADX(ZORV_COMPLEMENT) ZORV_MULACC_OPERANDS);
  } else {
    __asm__ volatile(ZORV_MULACC_1_ADX(ZORV_KEEP) ZORV_MULACC_OPERANDS);
  }
#undef ZORV_MULACC_OPERANDS
  return high;
}

}  // namespace

#undef ZORV_MULACC_1_ADX
#undef ZORV_COMPLEMENT
#undef ZORV_KEEP
#undef ZORV_MULACC_ADVANCE
#undef ZORV_MULACC_PAIR

__attribute__((target("bmi2,adx"), noinline)) mp_limb_t zorv::addmul_1_adx(mp_ptr rp, mp_srcptr bp, mp_size_t n,
                                                                           mp_limb_t v) {
  return mulacc_1_adx<false>(rp, bp, n, v);
}

__attribute__((target("bmi2,adx"), noinline)) mp_limb_t zorv::submul_1_adx(mp_ptr rp, mp_srcptr bp, mp_size_t n,
                                                                           mp_limb_t v) {
  return mulacc_1_adx<true>(rp, bp, n, v);
}

#endif

mp_limb_t zorv::mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  return dispatch<paths::MUL_1, mul_1_loop>(n, rp, ap, n, u);
}

mp_limb_t zorv::addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  return dispatch<paths::ADDMUL_1, addmul_1_loop>(n, rp, bp, n, v);
}

mp_limb_t zorv::submul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v) {
  return dispatch<paths::SUBMUL_1, submul_1_loop>(n, rp, ap, n, v);
}

ZORV_EXPORT(__zorvn_mul_1, mul_1);
ZORV_EXPORT(__zorvn_addmul_1, addmul_1);
