// The processor's features that the paths use, asked of the processor.
#include "paths.h"

#ifdef ZORV_X86_ASM
#include <cpuid.h>
#endif

#ifdef ZORV_X86_ASM

// Leaf 7, EBX: AVX2, BMI2 (mulx, shlx, shrx) and ADX (adcx, adox).  Leaf 1,
// ECX: AVX, and the system saves extended state (OSXSAVE), whose XCR0 says
// whether that takes in the SSE and the AVX halves of the vector registers:
// without both, no vector path may touch a ymm register.  Asked of cpuid
// directly, since not every compiler's __builtin_cpu_supports knows "adx".
uint32_t zorv::processor_features() {
  constexpr unsigned LEAF7_AVX2 = 1u << 5, LEAF7_BMI2 = 1u << 8, LEAF7_ADX = 1u << 19;
  constexpr unsigned LEAF1_OSXSAVE = 1u << 27, LEAF1_AVX = 1u << 28;
  constexpr unsigned XCR0_SSE_AVX = 0x6;
  uint32_t found = X86_64;
  unsigned eax, ebx, ecx, edx;
  unsigned leaf7 = 0;  // EBX of leaf 7, where the processor has that leaf
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) leaf7 = ebx;
  if (leaf7 & LEAF7_BMI2) found |= BMI2;
  if (leaf7 & LEAF7_ADX) found |= ADX;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return found;
  if ((ecx & LEAF1_OSXSAVE) == 0 || (ecx & LEAF1_AVX) == 0) return found;
  unsigned xcr0_low, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & XCR0_SSE_AVX) != XCR0_SSE_AVX) return found;
  found |= AVX;
  if (leaf7 & LEAF7_AVX2) found |= AVX2;
  return found;
}

#else

uint32_t zorv::processor_features() { return 0; }

#endif
