// The runs of a case, one for each placement of its vectors, and the dump
// of a run that fails.
#include "check/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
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

// The stream of check_dump_to: stderr when null.
FILE *dump_stream = nullptr;
FILE *dump_file() { return dump_stream != nullptr ? dump_stream : stderr; }

// Each vector of a layout and its address modulo 64 bytes, as
// "s1 8, s2 0, rp 48".
void print_classes(const Case &c, const Layout &layout) {
  auto print = [](const char *name, mp_srcptr p, const char *separator) {
    std::fprintf(dump_file(), "%s%s %d", separator, name,
                 static_cast<int>(reinterpret_cast<uintptr_t>(p) % CLASS_BYTES));
  };
  for (int i = 0; i < source_count(c); i++) print(source(c, i).name, layout.src[i], i == 0 ? "" : ", ");
  if (c.dn > 0) print(c.routine->dst_name, layout.dst, source_count(c) == 0 ? "" : ", ");
}

// The implementation of the routine that the library says the case's call
// takes, and the processor features in force, as
// "implementation: add_n_x86_64 (features in force: x86_64,bmi2,...)".  The
// size asked about is the first source's, the routine's size argument.
void print_implementation(const Case &c) {
  const auto n = static_cast<mp_size_t>(source(c, 0).limbs.size());
  const char *implementation = __zorv_implementation(c.routine->name, n, nullptr);
  const char *features = __zorv_cpu_features(1);
  std::fprintf(dump_file(), "implementation: %s (features in force: %s)\n",
               implementation != nullptr ? implementation : "unknown to the library",
               *features != '\0' ? features : "none");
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
  std::fprintf(dump_file(), "ERROR in test %d\n", static_cast<int>(c.test));
  std::fprintf(dump_file(), "Bad result from %s\n", c.routine->name);
  print_implementation(c);
  for (int i = 0; i < static_cast<int>(c.operands.size()); i++) {
    const Operand &operand = passed(c, overlap, i);
    __zorv_fprintf(dump_file(), "%s=%Nx\n", c.operands[i].name, operand.limbs.data(),
                   static_cast<mp_size_t>(operand.limbs.size()));
  }
  const char *separator = "";
  for (const Param &param : c.shown) {
    std::fputs(separator, dump_file());
    __zorv_fprintf(dump_file(), param.format, param.value);
    separator = ", ";
  }
  if (!c.shown.empty()) std::fputs("\n", dump_file());
  if (overlap.shared) std::fprintf(dump_file(), "overlap: %s = %s\n", source(c, 1).name, source(c, 0).name);
  if (overlap.source >= 0) {
    std::fprintf(dump_file(), "overlap: %s = %s", c.routine->dst_name, source(c, overlap.source).name);
    if (overlap.offset != 0)
      std::fprintf(dump_file(), " %c %d", overlap.offset > 0 ? '+' : '-', static_cast<int>(std::abs(overlap.offset)));
    std::fputs("\n", dump_file());
  }
  static const char *const MEMORY[] = {"between guard limbs", "against the end of a page",
                                       "against the start of a page"};
  static_assert(std::size(MEMORY) == MEMORY_KINDS);
  std::fprintf(dump_file(), "placement: %s, addresses mod %d: ", MEMORY[static_cast<int>(placement.memory)],
               CLASS_BYTES);
  print_classes(c, layout);
  std::fputs("\n", dump_file());
  if (c.dn > 0 && !c.routine->reads_dst) {
    static const char *const HELD[] = {"zeros", "all ones", "the pattern of its test"};
    static_assert(std::size(HELD) == HELD_KINDS);
    std::fprintf(dump_file(), "%s held %s before the call\n", c.routine->dst_name,
                 HELD[static_cast<int>(placement.held)]);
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
  if (what != nullptr) std::fprintf(dump_file(), "%s\n", what);
  __zorv_fprintf(dump_file(), "res=%Nx\n", res, size);
  __zorv_fprintf(dump_file(), "ref=%Nx\n", ref, size);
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
             dump_file());
  const Layout &layout = *running.layout;
  const uintptr_t fence = fenced_slots(0).fence_bytes;
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    const auto start = reinterpret_cast<uintptr_t>(block.start);
    const auto end = reinterpret_cast<uintptr_t>(block.start + block.size);
    constexpr uintptr_t LIMB = sizeof(mp_limb_t);
    if (block.fenced_above != nullptr && fault.address >= end && fault.address - end < fence) {
      const uintptr_t limbs = (fault.address - end) / LIMB + 1;
      std::fprintf(dump_file(), "%s + %llu limb%s past the end\n", block.fenced_above,
                   static_cast<unsigned long long>(limbs), limbs == 1 ? "" : "s");
      return;
    }
    if (block.fenced_below != nullptr && fault.address < start && start - fault.address <= fence) {
      const uintptr_t limbs = (start - fault.address + LIMB - 1) / LIMB;
      std::fprintf(dump_file(), "%s + %llu limb%s before the start\n", block.fenced_below,
                   static_cast<unsigned long long>(limbs), limbs == 1 ? "" : "s");
      return;
    }
  }
  std::fprintf(dump_file(), "address %#llx\n", static_cast<unsigned long long>(fault.address));
}

// The result that runs must give: the reference's, or for a routine judged
// otherwise the first run's once it was judged right.  Runs on the same
// operands give the same result, wherever they placed them: those of every
// overlap but the ones with both sources one vector, and for a routine that
// reads its destination, those whose destination held the same vector.
struct Expected {
  std::vector<mp_limb_t> limbs;
  bool known = false;
};
constexpr int EXPECTED_KINDS = 2 * (MAX_SOURCES + 1);
int expected_kind(const Case &c, Overlap overlap) {
  return (overlap.shared ? 1 : 0) + 2 * (c.routine->reads_dst ? overlap.source + 1 : 0);
}

// What a case's runs share: their expected results, the result of the run
// at hand, the reference for a dump, and the pattern that a destination
// holds in the runs that give it one.
struct CaseScratch {
  Expected expected[EXPECTED_KINDS];
  std::vector<mp_limb_t> result, reference, pattern;
  bool pattern_known = false;
};

// The operands that a run's oracle takes: the sources as the caller gave
// them (both the first one's when they share a vector) and what the
// destination held before the call, for a routine that reads it.
struct Oracle {
  Args args;
  mp_srcptr dst_before;
};

Oracle oracle_of(const Case &c, Overlap overlap) {
  Oracle oracle = {c.args, nullptr};
  const int first_source = c.routine->reads_dst ? 1 : 0;
  for (int i = 0; i < source_count(c); i++) {
    const Operand &operand = passed(c, overlap, first_source + i);
    oracle.args.src[i] = operand.limbs.data();
    oracle.args.n[i] = static_cast<mp_size_t>(operand.limbs.size());
  }
  if (c.routine->reads_dst)
    oracle.dst_before = overlap.source < 0 ? c.operands[0].limbs.data() : oracle.args.src[overlap.source];
  return oracle;
}

// The reference's result for the oracle's operands, in scratch.reference:
// the limbs written, then the value returned.
void compute_reference(const Case &c, const Oracle &oracle, CaseScratch &scratch) {
  if (oracle.dst_before != nullptr)
    scratch.reference.assign(oracle.dst_before, oracle.dst_before + c.dn);
  else
    scratch.reference.assign(static_cast<size_t>(c.dn), 0);
  scratch.reference.push_back(0);
  Args args = oracle.args;
  args.dst = scratch.reference.data();
  watch(true);
  c.routine->reference(args, scratch.reference.data() + c.dn);
  watch(false);
}

bool agrees(const Case &c, const Args &args, mp_srcptr res) {
  watch(true);
  const bool right = c.routine->agrees(args, res);
  watch(false);
  return right;
}

// The held contents of a destination that the routine only writes.
void fill_held(const Case &c, Held held, mp_ptr dst, CaseScratch &scratch) {
  // Zeros and all ones are each one byte repeated, which memset writes
  // fastest.
  if (held == Held::zeros || held == Held::ones) {
    std::memset(dst, held == Held::zeros ? 0 : 0xff, static_cast<size_t>(c.dn) * sizeof(mp_limb_t));
    return;
  }
  if (!scratch.pattern_known) {
    scratch.pattern.resize(static_cast<size_t>(c.dn));
    for (mp_size_t i = 0; i < c.dn; i++) scratch.pattern[i] = pattern_limb(c.test, i);
    scratch.pattern_known = true;
  }
  std::copy_n(scratch.pattern.data(), c.dn, dst);
}

// Whether {p, n} holds guard limbs alone.
bool all_guard(mp_srcptr p, mp_size_t n) {
  return std::all_of(p, p + n, [](mp_limb_t limb) { return limb == CHECK_GUARD; });
}

// The vectors in a block, in the order of their addresses: the sources
// (the second not where it is the first's vector), each with the limbs that
// it must still hold after the call (null for a source that the routine may
// overwrite), and the destination.
struct Piece {
  mp_srcptr start, end, expected;
};
struct Pieces {
  Piece piece[MAX_SOURCES + 1];
  int count = 0;
};

// The destination's limbs: empty, at the end of the block, for a routine
// that writes nothing.
std::pair<mp_srcptr, mp_srcptr> destination_of(const Case &c, const Layout &layout, const Block &block) {
  if (!c.routine->has_dst) return {block.start + block.size, block.start + block.size};
  return {layout.dst, layout.dst + c.dn};
}

Pieces pieces_of(const Case &c, const Layout &layout, const Args &args, const Oracle &oracle, const Block &block) {
  const mp_srcptr end = block.start + block.size;
  Pieces pieces;
  for (int i = 0; i < source_count(c); i++) {
    const mp_srcptr start = args.src[i], stop = start + args.n[i];
    const bool clobbered = i == 0 && c.routine->clobbers_src0;
    if (start < block.start || stop > end || (i > 0 && start == args.src[0])) continue;
    pieces.piece[pieces.count++] = {start, stop, clobbered ? nullptr : oracle.args.src[i]};
  }
  const auto [dst, dst_end] = destination_of(c, layout, block);
  if (c.routine->has_dst && dst >= block.start && dst_end <= end)
    pieces.piece[pieces.count++] = {dst, dst_end, nullptr};
  // Three at most: sorted by insertion.
  for (int i = 1; i < pieces.count; i++)
    for (int j = i; j > 0 && pieces.piece[j].start < pieces.piece[j - 1].start; j--)
      std::swap(pieces.piece[j], pieces.piece[j - 1]);
  return pieces;
}

// Fills the limbs of a block around its vectors with guard limbs.
void fill_guard(const Block &block, const Pieces &pieces) {
  mp_ptr cursor = block.start;
  for (int i = 0; i < pieces.count; i++) {
    const mp_ptr start = block.start + (pieces.piece[i].start - block.start);
    if (start > cursor) std::fill(cursor, start, CHECK_GUARD);
    cursor = std::max(cursor, block.start + (pieces.piece[i].end - block.start));
  }
  std::fill(cursor, block.start + block.size, CHECK_GUARD);
}

// Whether the block holds what it held before the call outside the
// destination and a source that the routine may overwrite: the sources'
// limbs on the sources, guard limbs around them.
bool block_kept(const Case &c, const Layout &layout, const Block &block, const Pieces &pieces) {
  const auto [dst, dst_end] = destination_of(c, layout, block);
  mp_srcptr cursor = block.start;
  bool kept = true;
  // [cursor, to) against guard limbs; then the part of the piece past
  // cursor and outside the destination against the limbs it must hold.
  auto guard_up_to = [&](mp_srcptr to) {
    if (to > cursor && !all_guard(cursor, to - cursor)) kept = false;
    cursor = std::max(cursor, to);
  };
  for (int i = 0; i < pieces.count; i++) {
    const Piece &piece = pieces.piece[i];
    guard_up_to(piece.start);
    if (piece.expected != nullptr) {
      for (const auto &[lo, hi] :
           {std::pair{piece.start, std::min(piece.end, dst)}, std::pair{std::max(piece.start, dst_end), piece.end}}) {
        const mp_srcptr from = std::max(lo, cursor);
        if (from < hi && !limbs_equal(from, piece.expected + (from - piece.start), hi - from)) kept = false;
      }
    }
    cursor = std::max(cursor, piece.end);
  }
  guard_up_to(block.start + block.size);
  return kept;
}

// What the block should hold after the call, for the dump of a run that
// wrote outside its result: guard limbs, the sources' limbs (a source that
// the routine may overwrite as it is now) and the destination as it is now.
std::vector<mp_limb_t> block_as_kept(const Case &c, const Layout &layout, const Args &args, const Oracle &oracle,
                                     const Block &block) {
  std::vector<mp_limb_t> was(static_cast<size_t>(block.size), CHECK_GUARD);
  auto place = [&](mp_srcptr at, mp_srcptr limbs, mp_size_t n) {
    if (at >= block.start && at + n <= block.start + block.size) std::copy_n(limbs, n, was.data() + (at - block.start));
  };
  for (int i = 0; i < source_count(c); i++)
    place(args.src[i], i == 0 && c.routine->clobbers_src0 ? args.src[0] : oracle.args.src[i], args.n[i]);
  if (c.routine->has_dst) place(layout.dst, layout.dst, c.dn);
  return was;
}

// One run of the case, placed as given; false when it failed.
bool run(const Case &c, const Placement &placement, CaseScratch &scratch) {
  const Routine &routine = *c.routine;
  const Overlap overlap = placement.overlap;
  const Layout layout = lay_out(c, placement);
  const Oracle oracle = oracle_of(c, overlap);
  Args args = oracle.args;
  for (int i = 0; i < source_count(c); i++) args.src[i] = layout.src[i];
  args.dst = layout.dst;
  Pieces pieces[FENCED_SLOTS];
  for (int i = 0; i < layout.block_count; i++) {
    pieces[i] = pieces_of(c, layout, args, oracle, layout.blocks[i]);
    fill_guard(layout.blocks[i], pieces[i]);
  }
  if (c.dn > 0 && !routine.reads_dst) fill_held(c, placement.held, layout.dst, scratch);
  for (int i = 0; i < source_count(c); i++) std::copy_n(oracle.args.src[i], oracle.args.n[i], layout.src[i]);
  if (routine.reads_dst && overlap.source < 0) std::copy_n(oracle.dst_before, c.dn, layout.dst);

  Expected &expected = scratch.expected[expected_kind(c, overlap)];
  if (!expected.known && routine.agrees == nullptr) {
    compute_reference(c, oracle, scratch);
    expected.limbs.assign(scratch.reference.begin(), scratch.reference.end());
    expected.known = true;
  }
  const mp_size_t res_size = c.dn + routine.returned;
  mp_limb_t returned = 0;
  Running running = {&c, &placement, &layout, args, &returned};
  if (!call_catching_faults(call_library, report_access, &running)) return failed();

  bool right;
  if (expected.known) {
    right = limbs_equal(layout.dst, expected.limbs.data(), c.dn) &&
            (routine.returned == 0 || returned == expected.limbs[c.dn]);
  } else {
    scratch.result.assign(layout.dst, layout.dst + c.dn);
    scratch.result.push_back(returned);
    right = agrees(c, oracle.args, scratch.result.data());
    if (right) {
      expected.limbs.assign(scratch.result.begin(), scratch.result.end());
      expected.known = true;
    }
  }
  if (!right) {
    scratch.result.assign(layout.dst, layout.dst + c.dn);
    scratch.result.push_back(returned);
    compute_reference(c, oracle, scratch);
    return fail(c, placement, layout, nullptr, scratch.result.data(), scratch.reference.data(), res_size);
  }
  // A watch of the oracles sees the reference that only a dump would show
  // too.
  if (watch_oracles != nullptr && routine.agrees != nullptr) compute_reference(c, oracle, scratch);

  // Every block must be as it was but for the result, and a source that
  // the routine may overwrite.
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    if (block_kept(c, layout, block, pieces[i])) continue;
    const std::vector<mp_limb_t> was = block_as_kept(c, layout, args, oracle, block);
    return fail(c, placement, layout, "wrote outside its result", block.start, was.data(), block.size);
  }
  return true;
}

}  // namespace

bool limbs_equal(mp_srcptr x, mp_srcptr y, mp_size_t n) {
  return n <= 0 || std::memcmp(x, y, static_cast<size_t>(n) * sizeof(mp_limb_t)) == 0;
}

int source_count(const Case &c) { return static_cast<int>(c.operands.size()) - (c.routine->reads_dst ? 1 : 0); }
const Operand &source(const Case &c, int i) { return c.operands[i + (c.routine->reads_dst ? 1 : 0)]; }

bool check_case(const Case &c, std::span<const Overlap> overlaps) {
  // Kept from case to case, so that a case takes no memory of the system.
  static std::vector<Placement> runs;
  static CaseScratch scratch;
  for (Expected &expected : scratch.expected) expected.known = false;
  scratch.pattern_known = false;
  placements_of(c, overlaps, runs);
  for (const Placement &placement : runs)
    if (!run(c, placement, scratch)) return false;
  return true;
}

void check_on_failure(CheckFailure failure, void (*call_before_dump)()) {
  on_failure = failure;
  before_dump = call_before_dump;
}

void check_dump_to(FILE *stream) { dump_stream = stream; }

void check_watch_oracles(void (*watch)(bool calling)) { watch_oracles = watch; }
