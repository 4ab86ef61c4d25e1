// Fenced memory and caught access faults (check/fences.h): every fault of a
// call is reported with its address and kind and ends that call alone, so
// that calls after it run and fault as the first did, with the caller's
// registers as they were.
#include "check/fences.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// What a call is to touch, and what the report of its fault saw.
struct Touch {
  volatile mp_limb_t *limb;
  bool write;
  int faults = 0;
  AccessFault fault{};
};

// Sets the registers that a called function must give back to junk (those
// of both x86-64 conventions: rbx, rsi, rdi, r12 to r15 and xmm6 to xmm15),
// as a routine would before it faults, then touches the limb.
void clobber_and_touch(void *context) {
  auto &touch = *static_cast<Touch *>(context);
#if defined(__x86_64__)
  asm volatile(
      "mov $-1, %%rbx\n\tmov $-1, %%rsi\n\tmov $-1, %%rdi\n\tmov $-1, %%r12\n\tmov $-1, %%r13\n\t"
      "mov $-1, %%r14\n\tmov $-1, %%r15\n\tpcmpeqd %%xmm6, %%xmm6\n\tpcmpeqd %%xmm7, %%xmm7\n\t"
      "pcmpeqd %%xmm8, %%xmm8\n\tpcmpeqd %%xmm9, %%xmm9\n\tpcmpeqd %%xmm10, %%xmm10\n\t"
      "pcmpeqd %%xmm11, %%xmm11\n\tpcmpeqd %%xmm12, %%xmm12\n\tpcmpeqd %%xmm13, %%xmm13\n\t"
      "pcmpeqd %%xmm14, %%xmm14\n\tpcmpeqd %%xmm15, %%xmm15" ::
          : "rbx", "rsi", "rdi", "r12", "r13", "r14", "r15", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12",
            "xmm13", "xmm14", "xmm15");
#endif
  if (touch.write)
    *touch.limb = 1;
  else
    (void)*touch.limb;
}

void note_fault(void *context, AccessFault fault) {
  auto &touch = *static_cast<Touch *>(context);
  touch.faults++;
  touch.fault = fault;
}

TEST(Fences, EveryFaultEndsItsCallAlone) {
  const FencedSlots &slots = fenced_slots(64);
  ASSERT_GE(slots.limbs, 64u);
  mp_ptr past_end = slots.slot[0] + slots.limbs;
  mp_ptr before_start = slots.slot[1] - 1;
  // Values that live across the calls, in the registers a call preserves
  // where the compiler puts them there.
  volatile uint64_t seed = 0x9e3779b97f4a7c15;
  uint64_t a = seed, b = seed * 3, c = seed * 5, d = seed * 7, e = seed * 11, f = seed * 13;
  volatile double half = 0.5;
  double x = half, y = half * 3, z = half * 5;
  for (int round = 0; round < 3; round++) {
    for (const bool write : {false, true}) {
      for (const mp_ptr limb : {past_end, before_start}) {
        Touch touch{limb, write};
        EXPECT_FALSE(call_catching_faults(clobber_and_touch, note_fault, &touch));
        EXPECT_EQ(touch.faults, 1);
        EXPECT_EQ(touch.fault.address, reinterpret_cast<uintptr_t>(limb));
        EXPECT_EQ(touch.fault.access, write ? Access::write : Access::read);
      }
    }
    Touch inside{slots.slot[2], true};
    EXPECT_TRUE(call_catching_faults(clobber_and_touch, note_fault, &inside));
    EXPECT_EQ(inside.faults, 0);
    EXPECT_EQ(slots.slot[2][0], 1u);
    a += b ^ c, d += e ^ f, x += y * z;
  }
  EXPECT_EQ(a, seed + 3 * ((seed * 3) ^ (seed * 5)));
  EXPECT_EQ(d, seed * 7 + 3 * ((seed * 11) ^ (seed * 13)));
  EXPECT_EQ(x, 0.5 + 3 * 1.5 * 2.5);
}

}  // namespace
