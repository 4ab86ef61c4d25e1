// Fuzzes the allocation tracker through the library's installed memory
// functions: sequences of allocations, reallocations, releases (sized, and
// unsized through tests_free_nosize) and writes within the blocks.
//
// Input: a sequence of operations of a byte each (modulo 64), followed by
// their operands: 0-15 allocate (size, 2 bytes), 16-27 reallocate (block,
// new size), 28-37 free, 38-43 free without size (block), 44-62 write
// (block, offset and length, 2 bytes each, byte value), 63 end (an action
// byte, even for the leak report, odd for an overrun: block, a byte with
// the side in bit 0, the distance from the block in bits 1-3 and the
// release in bits 4-7 modulo 3 (free, free without size, reallocate), the
// bits to flip, and a new size).  Sizes are 1 to 4096 bytes; a block is
// chosen among the live ones by its index modulo their count.
//
// Properties: an operation within the contract is never reported (any
// report aborts, which the fuzzer takes as a crash); after each operation
// the tracker's list holds exactly the live blocks, newest first, each
// with its size, and a reallocated block keeps its bytes.  An end
// operation is performed by a child process that replays the input, since
// the tracker reports by aborting: either tests_memory_end(), whose leak
// report must count the blocks left live (and which must be silent with
// none), or a write that flips one byte of a guard word next to a block
// followed by the release of that block, which must be reported with the
// tracker's message.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "support/misc.h"

namespace {

constexpr size_t MAX_SIZE = 4096;
constexpr size_t MAX_BLOCKS = 64;

// The operations by the first of their byte values (modulo 64).  The end,
// which runs a child process and so is slower than the others, has one
// value in 64.
constexpr uint8_t REALLOCATE = 16, FREE = 28, FREE_NOSIZE = 38, WRITE = 44, END = 63;

// A live block and the bytes it must hold.
struct Block {
  unsigned char *ptr;
  std::vector<unsigned char> bytes;
};

[[noreturn]] void report(const char *what) {
  std::fprintf(stderr, "fuzz-tracker: %s\n", what);
  std::abort();
}

size_t take_size(FuzzInput &in) { return take_unsigned(in, 2) % MAX_SIZE + 1; }

// The live blocks in the order of their allocation.
std::vector<Block> blocks;

void allocate(size_t size) {
  auto *ptr = static_cast<unsigned char *>(__zorv_allocate_func(size));
  // Fresh memory has no value; it is given one so that moves can be checked.
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<unsigned char>(i * 131 + size);
  std::memcpy(ptr, bytes.data(), size);
  blocks.push_back({ptr, std::move(bytes)});
}

void reallocate(Block &block, size_t new_size) {
  const size_t old_size = block.bytes.size();
  block.ptr = static_cast<unsigned char *>(__zorv_reallocate_func(block.ptr, old_size, new_size));
  if (std::memcmp(block.ptr, block.bytes.data(), std::min(old_size, new_size)) != 0)
    report("a reallocated block lost its bytes");
  block.bytes.resize(new_size);
  std::memcpy(block.bytes.data() + std::min(old_size, new_size), block.ptr + std::min(old_size, new_size),
              new_size - std::min(old_size, new_size));
}

void release(size_t index, bool sized) {
  Block &block = blocks[index];
  if (sized)
    __zorv_free_func(block.ptr, block.bytes.size());
  else
    tests_free_nosize(block.ptr);
  blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(index));
}

void fill(Block &block, FuzzInput &in) {
  const size_t size = block.bytes.size();
  const size_t offset = take_unsigned(in, 2) % size;
  const size_t length = take_unsigned(in, 2) % (size - offset) + 1;
  const uint8_t value = take_byte(in);
  std::memset(block.ptr + offset, value, length);
  std::memset(block.bytes.data() + offset, value, length);
}

// The tracker's list, newest first, against the live blocks.
void check_list() {
  const tests_memory_record *record = tests_memory_list;
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block, record = record->next) {
    if (record == nullptr) report("the tracker's list lacks a live block");
    if (record->ptr != block->ptr || record->size != block->bytes.size())
      report("the tracker's list does not have the live blocks, newest first, with their sizes");
  }
  if (record != nullptr) report("the tracker's list has a block that is not live");
}

// A write that flips bits of one byte of the guard word before or after a
// block, and the release that must report it.
enum class Release { FREE, FREE_NOSIZE, REALLOCATE };
struct Overrun {
  size_t index;
  bool after;
  size_t within;  // the byte's distance from the block, 0 to 7
  unsigned char flip;
  Release release;
  size_t new_size;
};

Overrun take_overrun(FuzzInput &in) {
  Overrun overrun{take_byte(in) % blocks.size(), false, 0, 0, Release::FREE, 0};
  const uint8_t choice = take_byte(in);
  overrun.after = (choice & 1) != 0;
  overrun.within = choice >> 1 & 7;
  overrun.release = static_cast<Release>((choice >> 4) % 3);
  overrun.flip = static_cast<unsigned char>(take_byte(in) | 1);
  overrun.new_size = take_size(in);
  return overrun;
}

void overrun_and_release(const Overrun &overrun) {
  Block &block = blocks[overrun.index];
  unsigned char *target =
      overrun.after ? block.ptr + block.bytes.size() + overrun.within : block.ptr - 1 - overrun.within;
  *target ^= overrun.flip;
  switch (overrun.release) {
    case Release::FREE: release(overrun.index, true); break;
    case Release::FREE_NOSIZE: release(overrun.index, false); break;
    case Release::REALLOCATE: reallocate(block, overrun.new_size); break;
  }
}

// The end of a sequence, and what the tracker must write for it.
struct End {
  bool overrun;  // else the leak report
  Overrun what;
  std::string expected;
};

End take_end(FuzzInput &in) {
  End end{false, {}, ""};
  if (take_byte(in) % 2 == 0 || blocks.empty()) {
    if (!blocks.empty())
      end.expected =
          "tests_memory_end(): not all memory freed\n    " + std::to_string(blocks.size()) + " blocks remaining\n";
    return end;
  }
  end.overrun = true;
  end.what = take_overrun(in);
  end.expected = std::string(end.what.release == Release::REALLOCATE ? "in realloc" : "in free") +
                 ": redzone clobbered " + (end.what.after ? "after" : "before") + " block\n";
  return end;
}

void check_in_child(const uint8_t *data, size_t size, const std::string &expected);

// Runs the operations of an input.  Its end is performed in a child process
// (in_child) and checked here against what the child did.
void run(const uint8_t *data, size_t size, bool in_child) {
  FuzzInput in{data, size};
  while (in.size > 0) {
    const uint8_t operation = take_byte(in) % 64;
    if (operation == END) {
      const End end = take_end(in);
      if (!in_child)
        check_in_child(data, size, end.expected);
      else if (end.overrun)
        overrun_and_release(end.what);
      else
        tests_memory_end();
      return;
    }
    if (operation < REALLOCATE) {
      if (blocks.size() < MAX_BLOCKS) allocate(take_size(in));
    } else if (!blocks.empty()) {
      const size_t index = take_byte(in) % blocks.size();
      if (operation < FREE)
        reallocate(blocks[index], take_size(in));
      else if (operation < WRITE)
        release(index, operation < FREE_NOSIZE);
      else
        fill(blocks[index], in);
    }
    check_list();
  }
}

// ---- Child processes ----
//
// The tracker reports by aborting, which in this process the fuzzer would
// take as a crash, so the end of a sequence runs in a child that replays
// the whole input.  A fork of the fuzzer would make it pay a copy-on-write
// page fault for every page it touches afterwards, slower by far than the
// rest of the target; so the children are forked by a helper process,
// forked once at the start while the fuzzer is small, which takes inputs
// on one pipe and answers on another with how the child ended (waitpid's
// status) and what it wrote to its standard error.

// read() and write(), again after a signal: the fuzzer's timer sends
// SIGALRM every few seconds.
ssize_t read_again(int fd, void *data, size_t size) {
  ssize_t count;
  do count = read(fd, data, size);
  while (count < 0 && errno == EINTR);
  return count;
}

ssize_t write_again(int fd, const void *data, size_t size) {
  ssize_t count;
  do count = write(fd, data, size);
  while (count < 0 && errno == EINTR);
  return count;
}

bool read_exactly(int fd, void *data, size_t size) {
  for (auto *at = static_cast<char *>(data); size > 0;) {
    const ssize_t count = read_again(fd, at, size);
    if (count <= 0) return false;
    at += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

bool write_all(int fd, const void *data, size_t size) {
  for (auto *at = static_cast<const char *>(data); size > 0;) {
    const ssize_t count = write_again(fd, at, size);
    if (count <= 0) return false;
    at += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

int helper_requests = -1, helper_replies = -1;

[[noreturn]] void serve_requests(int requests, int replies) {
  for (uint64_t size; read_exactly(requests, &size, sizeof size);) {
    std::vector<uint8_t> input(size);
    int error_pipe[2];
    if (!read_exactly(requests, input.data(), size) || pipe(error_pipe) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      dup2(error_pipe[1], STDERR_FILENO);
      close(error_pipe[0]);
      run(input.data(), size, true);
      _exit(0);
    }
    close(error_pipe[1]);
    std::string written;
    char buffer[256];
    for (ssize_t count; (count = read_again(error_pipe[0], buffer, sizeof buffer)) > 0;) written.append(buffer, count);
    close(error_pipe[0]);
    int status = -1;
    if (child > 0) waitpid(child, &status, 0);
    const uint64_t length = written.size();
    if (!write_all(replies, &status, sizeof status) || !write_all(replies, &length, sizeof length) ||
        !write_all(replies, written.data(), length))
      break;
  }
  _exit(0);
}

void start_helper() {
  int requests[2], replies[2];
  if (pipe(requests) != 0 || pipe(replies) != 0) report("no pipes for the helper process");
  const pid_t helper = fork();
  if (helper < 0) report("no helper process");
  if (helper == 0) {
    close(requests[1]);
    close(replies[0]);
    std::signal(SIGABRT, SIG_DFL);
    serve_requests(requests[0], replies[1]);
  }
  close(requests[0]);
  close(replies[1]);
  helper_requests = requests[1];
  helper_replies = replies[0];
}

// Has a child replay the input and checks that it wrote exactly expected
// to its standard error and ended as it should: by SIGABRT when expected is
// not empty, else by finishing the input.
void check_in_child(const uint8_t *data, size_t size, const std::string &expected) {
  const uint64_t length = size;
  int status = 0;
  uint64_t written_length = 0;
  if (!write_all(helper_requests, &length, sizeof length) || !write_all(helper_requests, data, size) ||
      !read_exactly(helper_replies, &status, sizeof status) ||
      !read_exactly(helper_replies, &written_length, sizeof written_length))
    report("the helper process is gone");
  std::string written(written_length, '\0');
  if (!read_exactly(helper_replies, written.data(), written_length)) report("the helper process is gone");
  const bool ended_as_expected = expected.empty() ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                                  : WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  if (written != expected || !ended_as_expected) {
    std::fprintf(stderr, "expected: \"%s\"\nwritten:  \"%s\" (status %d)\n", expected.c_str(), written.c_str(), status);
    report("the tracker's report in the child process is not the one expected");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  tests_memory_start();
  start_helper();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  run(data, size, false);
  while (!blocks.empty()) release(blocks.size() - 1, true);
  if (tests_memory_list != nullptr) report("blocks are left in the tracker's list");
  // Gives back the list's own memory too: libFuzzer looks for leaks in any
  // input that allocates more often than it frees, which is slow.
  std::vector<Block>().swap(blocks);
  return 0;
}
