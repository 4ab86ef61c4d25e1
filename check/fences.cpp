// Fenced memory and caught access faults: mmap, mprotect and a SIGSEGV
// handler that leaves through siglongjmp on POSIX systems; VirtualAlloc,
// VirtualProtect and a vectored exception handler that resumes at a
// __builtin_longjmp on Windows.
#include "check/fences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#endif

namespace {

// The smallest slot: room for the checks' largest vectors (a Toom product
// of 2 · 4485 limbs) without a remapping.
constexpr size_t LEAST_SLOT_BYTES = size_t{1} << 17;

FencedSlots slots{};
char *mapping = nullptr;
size_t mapping_bytes = 0;

[[noreturn]] void cannot_map(size_t bytes) {
  std::fprintf(stderr, "check: cannot map %zu bytes of fenced memory\n", bytes);
  std::abort();
}

#ifdef _WIN32

size_t page_bytes() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

// The whole range reserved and inaccessible, then each slot made usable.
char *map_fenced(size_t bytes, size_t slot_bytes, size_t page) {
  auto *base = static_cast<char *>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
  if (base == nullptr) cannot_map(bytes);
  for (int i = 0; i < FENCED_SLOTS; i++) {
    char *slot = base + page + i * (slot_bytes + page);
    if (VirtualAlloc(slot, slot_bytes, MEM_COMMIT, PAGE_READWRITE) == nullptr) cannot_map(bytes);
  }
  return base;
}

void unmap(char *base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }

#else

size_t page_bytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

char *map_fenced(size_t bytes, size_t slot_bytes, size_t page) {
  void *base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) cannot_map(bytes);
  for (int i = 0; i < FENCED_SLOTS; i++) {
    char *slot = static_cast<char *>(base) + page + i * (slot_bytes + page);
    if (mprotect(slot, slot_bytes, PROT_READ | PROT_WRITE) != 0) cannot_map(bytes);
  }
  return static_cast<char *>(base);
}

void unmap(char *base, size_t bytes) { munmap(base, bytes); }

#endif

}  // namespace

const FencedSlots &fenced_slots(size_t limbs) {
  if (limbs <= slots.limbs) return slots;
  const size_t page = page_bytes();
  // At least twice the old slots, so that a run of growing requests maps
  // only a few times.
  size_t slot_bytes = std::max({limbs * sizeof(mp_limb_t), 2 * slots.limbs * sizeof(mp_limb_t), LEAST_SLOT_BYTES});
  slot_bytes = (slot_bytes + page - 1) / page * page;
  if (mapping != nullptr) unmap(mapping, mapping_bytes);
  mapping_bytes = FENCED_SLOTS * slot_bytes + (FENCED_SLOTS + 1) * page;
  mapping = map_fenced(mapping_bytes, slot_bytes, page);
  for (int i = 0; i < FENCED_SLOTS; i++)
    slots.slot[i] = reinterpret_cast<mp_ptr>(mapping + page + i * (slot_bytes + page));
  slots.limbs = slot_bytes / sizeof(mp_limb_t);
  slots.fence_bytes = page;
  return slots;
}

namespace {

// The call in progress: its report, its context and the fault it met.
void (*armed_on_fault)(void *, AccessFault) = nullptr;
void *armed_context = nullptr;
AccessFault met{};

#ifdef _WIN32

bool armed = false;
// The point in run_armed that a faulting call goes back to.  Not longjmp:
// MinGW's unwinds the stack with the system's unwinder, which cannot walk
// out of land, whose frame sits below the faulting one with no call in
// between.  The builtin pair restores the stack and frame pointers and
// jumps, no more, and the compiler has the function that calls
// __builtin_setjmp save every register that it must give back.
void *resume_point[5];

// Where a faulting call resumes, as if the faulting instruction had called
// it.
[[noreturn]] void land() { __builtin_longjmp(resume_point, 1); }

LONG WINAPI on_exception(EXCEPTION_POINTERS *info) {
  if (!armed || info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
  // The first detail says 0 for a read and 1 for a write, the second the
  // address.
  const ULONG_PTR *details = info->ExceptionRecord->ExceptionInformation;
  met = {static_cast<uintptr_t>(details[1]), details[0] == 0   ? Access::read
                                             : details[0] == 1 ? Access::write
                                                               : Access::unknown};
  // Well below the faulting frame, aligned as a called function expects.
  CONTEXT *cpu = info->ContextRecord;
  cpu->Rsp = ((cpu->Rsp - 512) & ~DWORD64{15}) - 8;
  cpu->Rip = reinterpret_cast<DWORD64>(&land);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void install_handler() {
  static const bool installed = AddVectoredExceptionHandler(1, on_exception) != nullptr;
  if (!installed) std::abort();
}

bool run_armed(void (*call)(void *), void *context) {
  install_handler();
  if (__builtin_setjmp(resume_point) != 0) {
    armed = false;
    armed_on_fault(armed_context, met);
    return false;
  }
  armed = true;
  call(context);
  armed = false;
  return true;
}

#else

sigjmp_buf *armed_target = nullptr;
struct sigaction previous_segv, previous_bus;
bool installed = false;

// Whether the faulting access wrote: bit 1 of the page fault's error code on
// x86-64 Linux.
Access access_of(void *ucontext) {
#if defined(__linux__) && defined(__x86_64__)
  const auto *cpu = static_cast<const ucontext_t *>(ucontext);
  return (cpu->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? Access::write : Access::read;
#else
  (void)ucontext;
  return Access::unknown;
#endif
}

void on_signal(int signal, siginfo_t *info, void *ucontext) {
  if (armed_target == nullptr) {
    // Not from a call of ours: the handler from before takes the fault,
    // which comes again when the access is retried.
    sigaction(signal, signal == SIGSEGV ? &previous_segv : &previous_bus, nullptr);
    installed = false;
    return;
  }
  met = {reinterpret_cast<uintptr_t>(info->si_addr), access_of(ucontext)};
  siglongjmp(*armed_target, 1);
}

void install_handler() {
  if (installed) return;
  struct sigaction action = {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &previous_segv);
  sigaction(SIGBUS, &action, &previous_bus);
  installed = true;
}

// The jump back leaves the signals blocked, as they are in their handler:
// sigsetjmp saves no mask, which would cost a system call a call, and they
// are unblocked after a fault alone, so that the next fault is caught too.
bool run_armed(void (*call)(void *), void *context) {
  install_handler();
  sigjmp_buf target;
  if (sigsetjmp(target, 0) != 0) {
    armed_target = nullptr;
    sigset_t fault_signals;
    sigemptyset(&fault_signals);
    sigaddset(&fault_signals, SIGSEGV);
    sigaddset(&fault_signals, SIGBUS);
    sigprocmask(SIG_UNBLOCK, &fault_signals, nullptr);
    armed_on_fault(armed_context, met);
    return false;
  }
  armed_target = &target;
  call(context);
  armed_target = nullptr;
  return true;
}

#endif

}  // namespace

bool call_catching_faults(void (*call)(void *context), void (*on_fault)(void *context, AccessFault fault),
                          void *context) {
  armed_on_fault = on_fault;
  armed_context = context;
  return run_armed(call, context);
}
