// The carry chain of zorv/add.cpp with a wrong carry in its unrolled tail:
// the block of two limbs starts with add where it needs adc, so the carry
// out of the single limb below it is lost (n of 3 mod 4 with a carry out of
// limb 0).  Past the tail the limbs go one at a time; the fault is the same.
#include "zorv.h"

extern "C" mp_limb_t __zorvn_add_n(mp_ptr rp, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  const uint64_t size = static_cast<uint64_t>(n), one = size & 1, two = size & 2, rest = size >> 2 << 2;
  mp_limb_t t, carry;
  __asm__ volatile(
      "xor %%eax, %%eax\n\t"
      "mov %[one], %%rcx\n\t"
      "jrcxz 1f\n\t"
      "mov (%[a]), %[t]\n\t"
      "adc (%[b]), %[t]\n\t"
      "mov %[t], (%[r])\n\t"
      "lea 8(%[a]), %[a]\n\t"
      "lea 8(%[b]), %[b]\n\t"
      "lea 8(%[r]), %[r]\n"
      "1:\n\t"
      "mov %[two], %%rcx\n\t"
      "jrcxz 2f\n\t"
      "mov (%[a]), %[t]\n\t"
      "add (%[b]), %[t]\n\t"  // the fault: adc
      "mov %[t], (%[r])\n\t"
      "mov 8(%[a]), %[t]\n\t"
      "adc 8(%[b]), %[t]\n\t"
      "mov %[t], 8(%[r])\n\t"
      "lea 16(%[a]), %[a]\n\t"
      "lea 16(%[b]), %[b]\n\t"
      "lea 16(%[r]), %[r]\n"
      "2:\n\t"
      "mov %[rest], %%rcx\n\t"
      "jrcxz 4f\n"
      "3:\n\t"
      "mov (%[a]), %[t]\n\t"
      "adc (%[b]), %[t]\n\t"
      "mov %[t], (%[r])\n\t"
      "lea 8(%[a]), %[a]\n\t"
      "lea 8(%[b]), %[b]\n\t"
      "lea 8(%[r]), %[r]\n\t"
      "dec %%rcx\n\t"
      "jnz 3b\n"
      "4:\n\t"
      "setc %%al\n\t"
      : [a] "+&r"(s1), [b] "+&r"(s2), [r] "+&r"(rp), [t] "=&r"(t), "=&a"(carry)
      : [one] "rm"(one), [two] "rm"(two), [rest] "rm"(rest)
      : "rcx", "cc", "memory");
  return carry;
}
