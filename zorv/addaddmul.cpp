// The fused product {a, n}·u + {b, n}·v in one pass.
//
// With u, v < 2^63 each product a[i]·u is below 2^127, so its high limb is
// below 2^63 and the two high limbs of a step sum without a carry.  Limb i
// of the result is then lo(a[i]·u) + lo(b[i]·v) + hi(a[i-1]·u) + hi(b[i-1]·v)
// plus two one-bit carries, and the high part of the whole is the last sum
// of high limbs plus the carries left over.
#include "paths.h"

using zorv::u128;

namespace {

mp_limb_t addaddmul_loop(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; i++) {
    // At most 2·(2^64 - 1)(2^63 - 1) + 2^64 - 1 < 2^128: one accumulator.
    const u128 t = static_cast<u128>(ap[i]) * u + static_cast<u128>(bp[i]) * v + carry;
    rp[i] = static_cast<mp_limb_t>(t);
    carry = static_cast<mp_limb_t>(t >> 64);
  }
  return carry;
}

}  // namespace

// The loop out of line for the portable path of longer calls; one limb
// (paths::ADDADDMUL_IN_LINE_MAX) runs in line, so that the shortest call
// takes no branch and saves no register.
__attribute__((noinline)) mp_limb_t zorv::addaddmul_1msb0_portable(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n,
                                                                   mp_limb_t u, mp_limb_t v) {
  return addaddmul_loop(rp, ap, bp, n, u, v);
}

#ifdef ZORV_X86_ASM

// One limb of the fused loop at the given byte offset: the two products,
// their low limbs added through the carry flag (adcx), the previous high
// limbs through the overflow flag (adox), and the sum of the two high limbs
// kept for the next limb.
#define ZORV_FUSED_STEP(offset) \
  "mov %[u], %%rdx\n\t"         \
  "mulx " offset                \
  "(%[a]), %[la0], %[ha0]\n\t"  \
  "mov %[v], %%rdx\n\t"         \
  "mulx " offset                \
  "(%[b]), %[lb0], %[hb0]\n\t"  \
  "adcx %[lb0], %[la0]\n\t"     \
  "adox %[high], %[la0]\n\t"    \
  "mov %[la0], " offset         \
  "(%[r])\n\t"                  \
  "lea (%[ha0],%[hb0]), %[high]\n\t"
// Two limbs, with each multiplier put in rdx once.  The second limb's
// product by v goes into the registers that the first limb has just freed.
#define ZORV_FUSED_PAIR(offset, next) \
  "mov %[u], %%rdx\n\t"               \
  "mulx " offset                      \
  "(%[a]), %[la0], %[ha0]\n\t"        \
  "mulx " next                        \
  "(%[a]), %[la1], %[ha1]\n\t"        \
  "mov %[v], %%rdx\n\t"               \
  "mulx " offset                      \
  "(%[b]), %[lb0], %[hb0]\n\t"        \
  "adcx %[lb0], %[la0]\n\t"           \
  "adox %[high], %[la0]\n\t"          \
  "mov %[la0], " offset               \
  "(%[r])\n\t"                        \
  "lea (%[ha0],%[hb0]), %[high]\n\t"  \
  "mulx " next                        \
  "(%[b]), %[lb0], %[hb0]\n\t"        \
  "adcx %[lb0], %[la1]\n\t"           \
  "adox %[high], %[la1]\n\t"          \
  "mov %[la1], " next                 \
  "(%[r])\n\t"                        \
  "lea (%[ha1],%[hb0]), %[high]\n\t"
#define ZORV_FUSED_ADVANCE(bytes) \
  "lea " bytes "(%[a]), %[a]\n\tlea " bytes "(%[b]), %[b]\n\tlea " bytes "(%[r]), %[r]\n\t"

// Two carry chains that do not disturb each other: adcx adds the low product
// limbs through the carry flag, adox the previous high limbs through the
// overflow flag.  mulx, mov, lea and jrcxz leave both flags alone, so the
// loop keeps them from one limb to the next; rcx counts its turns up to zero
// and jrcxz leaves.  The limbs below a multiple of four go first: one, then
// two.  The operands are
// addressed without an index register, which would cost the front end an
// extra micro-op on every memory operand.  Limb i of rp is written after
// limb i of both sources is read, so rp may lie on either.
__attribute__((target("bmi2,adx"))) mp_limb_t zorv::addaddmul_1msb0_adx(mp_ptr rp, mp_srcptr ap, mp_srcptr bp,
                                                                        mp_size_t n, mp_limb_t u, mp_limb_t v) {
  const int64_t one = n & 1, two = n & 2, fours = -int64_t{n >> 2};
  mp_limb_t high = 0, la0, ha0, lb0, hb0, la1, ha1;
  __asm__ volatile(
      "xor %k[la0], %k[la0]\n\t"  // clears both flags
      "mov %[one], %%rcx\n\t"
      "jrcxz 1f\n\t" ZORV_FUSED_STEP("0") ZORV_FUSED_ADVANCE("8")
      "1:\n\t"
      "mov %[two], %%rcx\n\t"
      "jrcxz 2f\n\t" ZORV_FUSED_PAIR("0", "8") ZORV_FUSED_ADVANCE("16")
      "2:\n\t"
      "mov %[fours], %%rcx\n\t"
      "jmp 4f\n"
      "3:\n\t" ZORV_FUSED_PAIR("0", "8") ZORV_FUSED_PAIR("16", "24") ZORV_FUSED_ADVANCE("32")
      "lea 1(%%rcx), %%rcx\n"
      "4:\n\t"
      "jrcxz 5f\n\t"
      "jmp 3b\n"
      "5:\n\t"
      "mov $0, %k[la0]\n\t"
      "adcx %[la0], %[high]\n\t"
      "adox %[la0], %[high]\n\t"
      : [high] "+&r"(high), [a] "+&r"(ap), [b] "+&r"(bp), [r] "+&r"(rp), [la0] "=&r"(la0), [ha0] "=&r"(ha0),
        [lb0] "=&r"(lb0), [hb0] "=&r"(hb0), [la1] "=&r"(la1), [ha1] "=&r"(ha1)
      : [one] "rm"(one), [two] "rm"(two), [fours] "rm"(fours), [u] "m"(u), [v] "m"(v)
      : "rcx", "rdx", "cc", "memory");
  return high;
}

// n from 1 to 7 (paths::ADDADDMUL_SHORT_MAX), chosen from 2 on: straight-line
// code entered at the limb that leaves n limbs to the ends of the vectors,
// the commonest sizes tested first.  A cmp that
// finds n equal to its constant clears the carry and the overflow flags, so
// each entry starts both chains clear; so does the last cmp, of 1 against 7,
// for the fall-through.  Only nine registers, which no calling convention
// asks a function to keep on Linux, so the call saves none.
__attribute__((target("bmi2,adx"))) mp_limb_t zorv::addaddmul_1msb0_adx_2to7(mp_ptr rp, mp_srcptr ap, mp_srcptr bp,
                                                                             mp_size_t n, mp_limb_t u, mp_limb_t v) {
  static_assert(paths::ADDADDMUL_SHORT_MAX == 7, "the straight-line code has seven steps");
  mp_srcptr a = ap + n, b = bp + n;
  mp_ptr r = rp + n;
  const int64_t size = n;
  mp_limb_t high = 0, la0, ha0, lb0, hb0;
  __asm__ volatile(
      "cmpq $3, %[size]\n\t"
      "je 3f\n\t"
      "cmpq $2, %[size]\n\t"
      "je 2f\n\t"
      "cmpq $4, %[size]\n\t"
      "je 4f\n\t"
      "cmpq $5, %[size]\n\t"
      "je 5f\n\t"
      "cmpq $6, %[size]\n\t"
      "je 6f\n\t"
      "cmpq $1, %[size]\n\t"
      "je 1f\n\t" ZORV_FUSED_STEP("-56") "6:\n\t" ZORV_FUSED_STEP("-48") "5:\n\t" ZORV_FUSED_STEP("-40")
      "4:\n\t" ZORV_FUSED_STEP("-32") "3:\n\t" ZORV_FUSED_STEP("-24") "2:\n\t" ZORV_FUSED_STEP("-16")
      "1:\n\t" ZORV_FUSED_STEP("-8")
      "mov $0, %k[la0]\n\t"
      "adcx %[la0], %[high]\n\t"
      "adox %[la0], %[high]\n\t"
      : [high] "+&r"(high), [la0] "=&r"(la0), [ha0] "=&r"(ha0), [lb0] "=&r"(lb0), [hb0] "=&r"(hb0)
      : [a] "r"(a), [b] "r"(b), [r] "r"(r), [size] "m"(size), [u] "m"(u), [v] "m"(v)
      : "rdx", "cc", "memory");
  return high;
}

#undef ZORV_FUSED_ADVANCE
#undef ZORV_FUSED_STEP

#endif

mp_limb_t zorv::addaddmul_1msb0(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  ZORV_ASSERT((u | v) >> 63 == 0);
  return dispatch<paths::ADDADDMUL_1MSB0, addaddmul_loop>(n, rp, ap, bp, n, u, v);
}

ZORV_EXPORT(__zorvn_addaddmul_1msb0, addaddmul_1msb0);
