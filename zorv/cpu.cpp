// The processor's features that the fast paths use, asked once.
#include "internal.h"

#ifdef ZORV_X86_ASM
#include <cpuid.h>
#endif

namespace {

#ifdef ZORV_X86_ASM

// Leaf 1, ECX: the system saves extended state (OSXSAVE) and AVX is there.
// Leaf 7, EBX: AVX2, BMI2 (mulx, shlx, shrx) and ADX (adcx, adox).  XCR0: the
// system saves the SSE and the AVX halves of the vector registers.  Asked of
// cpuid directly, since not every compiler's __builtin_cpu_supports knows
// "adx".
zorv::CpuFeatures ask_cpu() {
  constexpr unsigned OSXSAVE = 1u << 27, AVX = 1u << 28;
  constexpr unsigned AVX2 = 1u << 5, BMI2 = 1u << 8, ADX = 1u << 19;
  constexpr unsigned XCR0_SSE_AVX = 0x6;
  zorv::CpuFeatures features{false, false};
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
  features.bmi2_adx = (ebx & BMI2) != 0 && (ebx & ADX) != 0;
  const bool has_avx2 = (ebx & AVX2) != 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  if ((ecx & OSXSAVE) == 0 || (ecx & AVX) == 0) return features;
  unsigned xcr0_low, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  features.avx2 = has_avx2 && (xcr0_low & XCR0_SSE_AVX) == XCR0_SSE_AVX;
  return features;
}

#else

zorv::CpuFeatures ask_cpu() { return {false, false}; }

#endif

}  // namespace

const zorv::CpuFeatures &zorv::cpu_features() {
  static const CpuFeatures features = ask_cpu();
  return features;
}
