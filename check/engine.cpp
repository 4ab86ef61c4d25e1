// The runs of a case, one for each placement of its vectors, and the dump
// of a run that fails.
#include "check/engine.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "check/limb_checks.h"
#include "check/placement.h"
#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

// The limb that a held pattern puts at place i of the destination of case
// test: a hash of both, kept apart from the guard limbs.
mp_limb_t pattern_limb(int32_t test, mp_size_t i) {
  const mp_limb_t limb =
      check_hash(static_cast<uint64_t>(static_cast<uint32_t>(test)) << 32 | static_cast<uint32_t>(i));
  return limb == CHECK_GUARD ? ~limb : limb;
}

void fill_held(mp_ptr dst, mp_size_t n, Held held, int32_t test) {
  for (mp_size_t i = 0; i < n; i++)
    dst[i] = held == Held::zeros ? 0 : held == Held::ones ? REFMPN_LIMB_MAX : pattern_limb(test, i);
}

// Each vector of a layout and its address modulo 64 bytes, as
// "s1 8, s2 0, rp 48".
void print_classes(const Case &c, const Layout &layout) {
  auto print = [](const char *name, mp_srcptr p, const char *separator) {
    std::fprintf(stderr, "%s%s %d", separator, name, static_cast<int>(reinterpret_cast<uintptr_t>(p) % CLASS_BYTES));
  };
  for (int i = 0; i < source_count(c); i++) print(source(c, i).name, layout.src[i], i == 0 ? "" : ", ");
  if (c.dn > 0) print(c.routine->dst_name, layout.dst, source_count(c) == 0 ? "" : ", ");
}

// The setting of check_on_failure.
CheckFailure on_failure = CheckFailure::abort;
void (*before_dump)() = nullptr;

// The setting of check_watch_oracles.
void (*watch_oracles)(bool calling) = nullptr;

void watch(bool calling) {
  if (watch_oracles != nullptr) watch_oracles(calling);
}

// What the dump shows of every failed run: the case, the overlap and the
// placement.
void print_run(const Case &c, const Placement &placement, const Layout &layout) {
  if (before_dump != nullptr) before_dump();
  const Overlap overlap = placement.overlap;
  std::fprintf(stderr, "ERROR in test %d\n", static_cast<int>(c.test));
  std::fprintf(stderr, "Bad result from %s\n", c.routine->name);
  for (int i = 0; i < static_cast<int>(c.operands.size()); i++) {
    const Operand &operand = passed(c, overlap, i);
    __zorv_fprintf(stderr, "%s=%Nx\n", c.operands[i].name, operand.limbs.data(),
                   static_cast<mp_size_t>(operand.limbs.size()));
  }
  const char *separator = "";
  for (const Param &param : c.shown) {
    std::fputs(separator, stderr);
    __zorv_fprintf(stderr, param.format, param.value);
    separator = ", ";
  }
  if (!c.shown.empty()) std::fputs("\n", stderr);
  if (overlap.shared) std::fprintf(stderr, "overlap: %s = %s\n", source(c, 1).name, source(c, 0).name);
  if (overlap.source >= 0) {
    std::fprintf(stderr, "overlap: %s = %s", c.routine->dst_name, source(c, overlap.source).name);
    if (overlap.offset != 0)
      std::fprintf(stderr, " %c %d", overlap.offset > 0 ? '+' : '-', static_cast<int>(std::abs(overlap.offset)));
    std::fputs("\n", stderr);
  }
  static const char *const MEMORY[] = {"between guard limbs", "against the end of a page",
                                       "against the start of a page"};
  static_assert(std::size(MEMORY) == MEMORY_KINDS);
  std::fprintf(stderr, "placement: %s, addresses mod %d: ", MEMORY[static_cast<int>(placement.memory)], CLASS_BYTES);
  print_classes(c, layout);
  std::fputs("\n", stderr);
  if (c.dn > 0 && !c.routine->reads_dst) {
    static const char *const HELD[] = {"zeros", "all ones", "the pattern of its test"};
    static_assert(std::size(HELD) == HELD_KINDS);
    std::fprintf(stderr, "%s held %s before the call\n", c.routine->dst_name, HELD[static_cast<int>(placement.held)]);
  }
}

// Ends a failed check after its dump: aborts, or returns false.
bool failed() {
  if (on_failure == CheckFailure::abort) std::abort();
  return false;
}

// Writes the dump of a failed run and ends the check; what, when not null,
// says what went wrong beyond a wrong result.
bool fail(const Case &c, const Placement &placement, const Layout &layout, const char *what, mp_srcptr res,
          mp_srcptr ref, mp_size_t size) {
  print_run(c, placement, layout);
  if (what != nullptr) std::fprintf(stderr, "%s\n", what);
  __zorv_fprintf(stderr, "res=%Nx\n", res, size);
  __zorv_fprintf(stderr, "ref=%Nx\n", ref, size);
  return failed();
}

// A run in progress, for the call that the fault handler watches and for
// the report of a fault.
struct Running {
  const Case *c;
  const Placement *placement;
  const Layout *layout;
  Args args;
  mp_ptr returned;
};

void call_library(void *context) {
  const auto &running = *static_cast<const Running *>(context);
  running.c->routine->library(running.args, running.returned);
}

// The dump of a run whose call touched memory it may not: the vector whose
// fence it crossed, and by how many limbs, as the fault's address tells.
void report_access(void *context, AccessFault fault) {
  const auto &running = *static_cast<const Running *>(context);
  print_run(*running.c, *running.placement, *running.layout);
  std::fputs(fault.access == Access::write  ? "wrote outside its result: "
             : fault.access == Access::read ? "read outside its operands: "
                                            : "touched memory outside its vectors: ",
             stderr);
  const Layout &layout = *running.layout;
  const uintptr_t fence = fenced_slots(0).fence_bytes;
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    const auto start = reinterpret_cast<uintptr_t>(block.start);
    const auto end = reinterpret_cast<uintptr_t>(block.start + block.size);
    constexpr uintptr_t LIMB = sizeof(mp_limb_t);
    if (block.fenced_above != nullptr && fault.address >= end && fault.address - end < fence) {
      const uintptr_t limbs = (fault.address - end) / LIMB + 1;
      std::fprintf(stderr, "%s + %llu limb%s past the end\n", block.fenced_above,
                   static_cast<unsigned long long>(limbs), limbs == 1 ? "" : "s");
      return;
    }
    if (block.fenced_below != nullptr && fault.address < start && start - fault.address <= fence) {
      const uintptr_t limbs = (start - fault.address + LIMB - 1) / LIMB;
      std::fprintf(stderr, "%s + %llu limb%s before the start\n", block.fenced_below,
                   static_cast<unsigned long long>(limbs), limbs == 1 ? "" : "s");
      return;
    }
  }
  std::fprintf(stderr, "address %#llx\n", static_cast<unsigned long long>(fault.address));
}

// The result that every run of one overlap must give: the reference's, or
// for a routine with an agrees test the first run's once it agreed.
struct Expected {
  std::vector<mp_limb_t> limbs;
  bool known = false;
};

// Scratch that runs reuse: the blocks as they were before the call, and the
// result.
std::vector<mp_limb_t> before, result, reference;

// The reference's result for the operands of args, the destination's old
// contents taken from dst_before; in reference.
void compute_reference(const Case &c, Args ref_args, mp_srcptr dst_before) {
  reference.assign(dst_before, dst_before + c.dn + 1);
  ref_args.dst = reference.data();
  watch(true);
  c.routine->reference(ref_args, reference.data() + c.dn);
  watch(false);
}

bool agrees(const Case &c, const Args &ref_args, mp_srcptr res) {
  watch(true);
  const bool right = c.routine->agrees(ref_args, res);
  watch(false);
  return right;
}

// One run of the case, placed as given; false when it failed.
bool run(const Case &c, const Placement &placement, Expected &expected) {
  const Routine &routine = *c.routine;
  const Overlap overlap = placement.overlap;
  const Layout layout = lay_out(c, placement);
  for (int i = 0; i < layout.block_count; i++) refmpn_fill(layout.blocks[i].start, layout.blocks[i].size, CHECK_GUARD);
  Args args = c.args;
  Args ref_args = c.args;  // the operands as the caller gave them
  if (c.dn > 0 && !routine.reads_dst) fill_held(layout.dst, c.dn, placement.held, c.test);
  const int first_source = routine.reads_dst ? 1 : 0;
  for (int i = 0; i < source_count(c); i++) {
    const Operand &operand = passed(c, overlap, first_source + i);
    const auto n = static_cast<mp_size_t>(operand.limbs.size());
    refmpn_copyi(layout.src[i], operand.limbs.data(), n);
    args.src[i] = layout.src[i];
    ref_args.src[i] = operand.limbs.data();
    args.n[i] = ref_args.n[i] = n;
  }
  if (routine.reads_dst && overlap.source < 0) refmpn_copyi(layout.dst, c.operands[0].limbs.data(), c.dn);
  args.dst = layout.dst;
  // The destination's old contents (and a limb for the value returned),
  // then every block.
  before.assign(layout.dst, layout.dst + c.dn);
  before.push_back(0);
  for (int i = 0; i < layout.block_count; i++)
    before.insert(before.end(), layout.blocks[i].start, layout.blocks[i].start + layout.blocks[i].size);

  const mp_size_t res_size = c.dn + routine.returned;
  result.resize(static_cast<size_t>(res_size) + 1);
  Running running = {&c, &placement, &layout, args, result.data() + c.dn};
  if (!call_catching_faults(call_library, report_access, &running)) return failed();
  refmpn_copyi(result.data(), args.dst, c.dn);

  bool right;
  if (!expected.known && routine.agrees == nullptr) {
    compute_reference(c, ref_args, before.data());
    expected.limbs.assign(reference.begin(), reference.begin() + res_size);
    expected.known = true;
  }
  if (expected.known) {
    right = limbs_equal(result.data(), expected.limbs.data(), res_size);
  } else {
    right = agrees(c, ref_args, result.data());
    if (right) expected = {{result.begin(), result.begin() + res_size}, true};
  }
  if (!right) {
    compute_reference(c, ref_args, before.data());
    return fail(c, placement, layout, nullptr, result.data(), reference.data(), res_size);
  }
  // A watch of the oracles sees the reference that only a dump would show
  // too.
  if (watch_oracles != nullptr && routine.agrees != nullptr) compute_reference(c, ref_args, before.data());

  // Every block must be as it was but for the result, and a source that
  // the routine may overwrite.
  mp_ptr was = before.data() + c.dn + 1;
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    auto inside = [&](mp_srcptr p) { return p >= block.start && p < block.start + block.size; };
    if (routine.clobbers_src0 && inside(args.src[0]))
      refmpn_copyi(was + (args.src[0] - block.start), args.src[0], args.n[0]);
    if (c.dn > 0 && inside(args.dst)) refmpn_copyi(was + (args.dst - block.start), result.data(), c.dn);
    if (!limbs_equal(block.start, was, block.size))
      return fail(c, placement, layout, "wrote outside its result", block.start, was, block.size);
    was += block.size;
  }
  return true;
}

}  // namespace

bool limbs_equal(mp_srcptr x, mp_srcptr y, mp_size_t n) { return mpn_diff_lowest(x, y, n) < 0; }

int source_count(const Case &c) { return static_cast<int>(c.operands.size()) - (c.routine->reads_dst ? 1 : 0); }
const Operand &source(const Case &c, int i) { return c.operands[i + (c.routine->reads_dst ? 1 : 0)]; }

bool check_case(const Case &c, std::span<const Overlap> overlaps) {
  std::vector<Expected> expected(overlaps.size());
  for (const Placement &placement : placements_of(c, overlaps))
    if (!run(c, placement, expected[placement.overlap_index])) return false;
  return true;
}

void check_on_failure(CheckFailure failure, void (*call_before_dump)()) {
  on_failure = failure;
  before_dump = call_before_dump;
}

void check_watch_oracles(void (*watch)(bool calling)) { watch_oracles = watch; }
