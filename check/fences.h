// Memory between inaccessible pages, and calls that turn an access to such a
// page into a report instead of a crash: the means by which the checks see a
// routine read or write one limb outside its vectors.
#ifndef CHECK_FENCES_H
#define CHECK_FENCES_H

#include <cstddef>
#include <cstdint>

#include "zorv.h"

// The slots of fenced memory: FENCED_SLOTS ranges of the same number of
// limbs, each with an inaccessible page right below its first limb and
// right above its last.  Each slot starts on a page, so at 0 mod 16.
constexpr int FENCED_SLOTS = 3;
struct FencedSlots {
  mp_ptr slot[FENCED_SLOTS];
  size_t limbs;        // of each slot
  size_t fence_bytes;  // of each inaccessible page
};

// Slots of at least limbs limbs each.  The memory is taken from the system
// once and reused; a call that asks for more than the slots hold replaces
// them with larger ones, which invalidates the pointers of earlier calls.
const FencedSlots &fenced_slots(size_t limbs);

// An access that faulted: its address, and whether it read or wrote (when
// the platform tells).
enum class Access { unknown, read, write };
struct AccessFault {
  uintptr_t address;
  Access access;
};

// Calls call(context) and returns true.  An access fault inside it (a read
// or write of an inaccessible page, or of any other address the process may
// not touch) ends the call there, without unwinding its frames: then
// on_fault(context, fault) reports it and the function returns false, ready
// for further calls.  A fault outside such a call is left to whatever
// handled it before.
bool call_catching_faults(void (*call)(void *context), void (*on_fault)(void *context, AccessFault fault),
                          void *context);

#endif
