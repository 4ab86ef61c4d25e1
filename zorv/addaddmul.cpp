// The fused product {a, n}·u + {b, n}·v in one pass.
//
// With u, v < 2^63 each product a[i]·u is below 2^127, so its high limb is
// below 2^63 and the two high limbs of a step sum without a carry.  Limb i
// of the result is then lo(a[i]·u) + lo(b[i]·v) + hi(a[i-1]·u) + hi(b[i-1]·v)
// plus two one-bit carries, and the high part of the whole is the last sum
// of high limbs plus the carries left over.
#include "internal.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZORV_NO_ASM)
#include <cpuid.h>
#endif

using zorv::u128;

namespace {

mp_limb_t addaddmul_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    // At most 2·(2^64 - 1)(2^63 - 1) + 2^64 - 1 < 2^128: one accumulator.
    const u128 t = static_cast<u128>(ap[i]) * u + static_cast<u128>(bp[i]) * v + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZORV_NO_ASM)

// Two carry chains that do not disturb each other: adcx adds the low product
// limbs through the carry flag, adox the previous high limbs through the
// overflow flag.  mulx, lea and jrcxz leave both flags alone, so the loop
// keeps them from one limb to the next.  rcx runs from -n up to 0, two limbs
// a turn; an odd n enters at the second half of the first turn.
__attribute__((target("bmi2,adx"))) mp_limb_t addaddmul_adx(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n,
                                                            mp_limb_t u, mp_limb_t v) {
  mp_limb_t high = 0;
  const mp_limb_t *a_end = ap + n, *b_end = bp + n;
  mp_limb_t *r_end = rp + n;
  int64_t i = -int64_t{n};
  mp_limb_t low_a, high_a, low_b, high_b;
  __asm__ volatile(
      "test $1, %[i]\n\t"
      "jz 1f\n\t"
      "dec %[i]\n\t"
      "xor %%eax, %%eax\n\t"  // clears CF and OF
      "jmp 2f\n"
      "1:\n\t"
      "xor %%eax, %%eax\n"
      "3:\n\t"
      "mov %[u], %%rdx\n\t"
      "mulx (%[a_end],%[i],8), %[low_a], %[high_a]\n\t"
      "mov %[v], %%rdx\n\t"
      "mulx (%[b_end],%[i],8), %[low_b], %[high_b]\n\t"
      "adcx %[low_b], %[low_a]\n\t"
      "adox %[high], %[low_a]\n\t"
      "mov %[low_a], (%[r_end],%[i],8)\n\t"
      "lea (%[high_a],%[high_b]), %[high]\n"
      "2:\n\t"
      "mov %[u], %%rdx\n\t"
      "mulx 8(%[a_end],%[i],8), %[low_a], %[high_a]\n\t"
      "mov %[v], %%rdx\n\t"
      "mulx 8(%[b_end],%[i],8), %[low_b], %[high_b]\n\t"
      "adcx %[low_b], %[low_a]\n\t"
      "adox %[high], %[low_a]\n\t"
      "mov %[low_a], 8(%[r_end],%[i],8)\n\t"
      "lea (%[high_a],%[high_b]), %[high]\n\t"
      "lea 2(%[i]), %[i]\n\t"
      "jrcxz 4f\n\t"
      "jmp 3b\n"
      "4:\n\t"
      "mov $0, %%eax\n\t"
      "adcx %%rax, %[high]\n\t"
      "adox %%rax, %[high]\n\t"
      : [high] "+&r"(high), [i] "+&c"(i), [low_a] "=&r"(low_a), [high_a] "=&r"(high_a), [low_b] "=&r"(low_b),
        [high_b] "=&r"(high_b)
      : [a_end] "r"(a_end), [b_end] "r"(b_end), [r_end] "r"(r_end), [u] "r"(u), [v] "r"(v)
      : "rax", "rdx", "cc", "memory");
  return high;
}

// BMI2 (mulx) and ADX (adcx, adox) from the structured extended feature
// flags, leaf 7, in EBX.  Asked of cpuid directly, since not every compiler's
// __builtin_cpu_supports knows "adx".
bool cpu_has_adx() {
  constexpr unsigned BMI2 = 1u << 8, ADX = 1u << 19;
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & BMI2) != 0 && (ebx & ADX) != 0;
}

const bool USE_ADX = cpu_has_adx();

#endif

}  // namespace

extern "C" mp_limb_t __zorvn_addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u,
                                             mp_limb_t v) {
  ZORV_ASSERT((u | v) >> 63 == 0);
  if (n <= 0) return 0;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZORV_NO_ASM)
  if (USE_ADX) return addaddmul_adx(rp, ap, bp, n, u, v);
#endif
  return addaddmul_portable(rp, ap, bp, n, u, v);
}
