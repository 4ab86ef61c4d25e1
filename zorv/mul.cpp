// Products of a limb vector by one limb.
#include "internal.h"

using zorv::u128;

namespace zorv {

mp_limb_t submul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t v) {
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

}  // namespace zorv

namespace {

mp_limb_t mul_1_portable(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(ap[i]) * u + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

// a·b + c + d never exceeds 2^128 - 1, so one 128-bit sum holds each step.
mp_limb_t addmul_1_portable(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    const u128 t = static_cast<u128>(bp[i]) * v + rp[i] + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

#ifdef ZORV_X86_ASM

// Limb i of the product is lo(a[i]·u) + hi(a[i-1]·u) plus the carry of the
// limb below, so one adc chain runs through the whole vector: mulx leaves the
// flags alone, and so do mov, lea, dec and jrcxz between the adcs.  The hi
// limbs take turns in two registers.  The limbs below a multiple of four go
// first, one at a time.  Limb i of rp is written after a[i] is read, so rp may
// lie on or below ap.
__attribute__((target("bmi2"))) mp_limb_t mul_1_mulx(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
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

// Two carry chains that do not disturb each other: adcx adds hi(b[i-1]·v)
// to lo(b[i]·v) through the carry flag, adox adds the sum to rp[i] through
// the overflow flag.  mulx, mov, lea and jrcxz leave both flags alone; the
// loop counts rcx up to zero with lea and leaves through jrcxz.  The
// operands are addressed without an index register, which would cost the
// front end an extra micro-op on every memory operand.  The limbs below a
// multiple of four go first, one at a time.  The high limb is hi of the last
// product plus both carries, which the true high limb, at most v, always
// holds.
__attribute__((target("bmi2,adx"))) mp_limb_t addmul_1_adx(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  const int64_t ones = n & 3;
  const int64_t fours = -int64_t{n >> 2};
  mp_limb_t high = 0, low0, high0, low1;
  __asm__ volatile(
      "mov %[ones], %%rcx\n\t"
      "xor %%eax, %%eax\n\t"  // clears both flags
      "jrcxz 2f\n"
      "1:\n\t"
      "mulx (%[b]), %[low0], %[high0]\n\t"
      "adcx %[high], %[low0]\n\t"
      "adox (%[r]), %[low0]\n\t"
      "mov %[low0], (%[r])\n\t"
      "mov %[high0], %[high]\n\t"
      "lea 8(%[b]), %[b]\n\t"
      "lea 8(%[r]), %[r]\n\t"
      "lea -1(%%rcx), %%rcx\n\t"
      "jrcxz 2f\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "mov %[fours], %%rcx\n\t"
      "jrcxz 4f\n"
      "3:\n\t"
      "mulx (%[b]), %[low0], %[high0]\n\t"
      "mulx 8(%[b]), %[low1], %%rax\n\t"
      "adcx %[high], %[low0]\n\t"
      "adox (%[r]), %[low0]\n\t"
      "mov %[low0], (%[r])\n\t"
      "adcx %[high0], %[low1]\n\t"
      "adox 8(%[r]), %[low1]\n\t"
      "mov %[low1], 8(%[r])\n\t"
      "mulx 16(%[b]), %[low0], %[high0]\n\t"
      "mulx 24(%[b]), %[low1], %[high]\n\t"
      "adcx %%rax, %[low0]\n\t"
      "adox 16(%[r]), %[low0]\n\t"
      "mov %[low0], 16(%[r])\n\t"
      "adcx %[high0], %[low1]\n\t"
      "adox 24(%[r]), %[low1]\n\t"
      "mov %[low1], 24(%[r])\n\t"
      "lea 32(%[b]), %[b]\n\t"
      "lea 32(%[r]), %[r]\n\t"
      "lea 4(%%rcx), %%rcx\n\t"
      "jrcxz 4f\n\t"
      "jmp 3b\n"
      "4:\n\t"
      "mov $0, %%eax\n\t"
      "adcx %%rax, %[high]\n\t"
      "adox %%rax, %[high]\n\t"
      : [high] "+&r"(high), [b] "+&r"(bp), [r] "+&r"(rp), [low0] "=&r"(low0), [high0] "=&r"(high0), [low1] "=&r"(low1)
      : [ones] "rm"(ones), [fours] "rm"(fours * 4), "d"(v)
      : "rax", "rcx", "cc", "memory");
  return high;
}

const bool USE_MULX = zorv::cpu_features().bmi2_adx;

// Below four limbs the portable loops are as fast: the assembly loops'
// setup costs what their speed gains there.
constexpr mp_size_t MULX_MIN = 4;

#endif

}  // namespace

extern "C" {

mp_limb_t __zorvn_mul_1(mp_ptr rp, mp_srcptr ap, mp_size_t n, mp_limb_t u) {
#ifdef ZORV_X86_ASM
  if (USE_MULX && n >= MULX_MIN) return mul_1_mulx(rp, ap, n, u);
#endif
  return mul_1_portable(rp, ap, n, u);
}

mp_limb_t __zorvn_addmul_1(mp_ptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
#ifdef ZORV_X86_ASM
  if (USE_MULX && n >= MULX_MIN) return addmul_1_adx(rp, bp, n, v);
#endif
  return addmul_1_portable(rp, bp, n, v);
}

}  // extern "C"
