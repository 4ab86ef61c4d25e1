// The checks of the library's limb routines: runs of a routine in memory
// laid out with guard limbs and inaccessible pages, one for each placement of
// its vectors, and per routine its call, its reference and what its dump
// shows.
#include "check/limb_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "check/fences.h"
#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

// Guard limbs before, between and after the vectors of a work area.
constexpr mp_size_t GUARD_LIMBS = 2;
constexpr int MAX_SOURCES = 2;

// Refuses a case outside a routine's contract, naming the condition.
#define CHECK_REQUIRE(cond) ((cond) ? (void)0 : __zorv_assert_fail("check", __LINE__, #cond))

// One call of a routine: its vectors where a run placed them, and its
// parameters.
struct Args {
  mp_ptr dst = nullptr;
  mp_srcptr src[MAX_SOURCES] = {};
  mp_size_t n[MAX_SOURCES] = {};
  mp_limb_t limb[2] = {};
  uint32_t cnt = 0;
};

// Calls a routine, or computes its result with the reference arithmetic,
// writing to args.dst; the value returned goes to *returned.
using Call = void (*)(const Args &args, mp_ptr returned);

struct Routine {
  const char *name;             // as the dump names it
  const char *dst_name = "rp";  // the destination's name in zorv.h
  Call library = nullptr;
  Call reference = nullptr;
  // For a routine whose result is not compared limb for limb with its
  // reference (which then serves the dump alone): whether res, the limbs
  // written and then those returned, is right for the operands of args.
  bool (*agrees)(const Args &args, mp_srcptr res) = nullptr;
  mp_size_t returned = 1;      // limbs returned: 0 or 1
  bool has_dst = true;         // false for a routine that only reads
  bool reads_dst = false;      // the destination's contents are an operand
  bool clobbers_src0 = false;  // the routine may overwrite its first source
};

struct Operand {
  const char *name;
  mp_srcptr limbs;
  mp_size_t n;
};

// A parameter as the dump shows it: a format with one %M directive.
struct Param {
  const char *format;
  mp_limb_t value;
};

// A case: the operands in the dump's order (the destination's contents
// first when the routine reads them, then the sources), the destination's
// size, the parameters of the call and those that the dump shows.
struct Case {
  const Routine *routine;
  int32_t test;
  const Operand *operands;
  int operand_count;
  mp_size_t dn;
  Args args;
  const Param *shown;
  int shown_count;
};

int source_count(const Case &c) { return c.operand_count - (c.routine->reads_dst ? 1 : 0); }
const Operand &source(const Case &c, int i) { return c.operands[i + (c.routine->reads_dst ? 1 : 0)]; }

// Where a run puts the destination: apart from every source (source -1), or
// offset limbs from the start of a source: on it (0), below it (negative)
// or above it (positive).  With shared set, the second source is the first
// one's vector (both hold the first source's limbs), which a routine of two
// sources of one size must take.
struct Overlap {
  int source;
  mp_size_t offset;
  bool shared = false;
};
constexpr Overlap APART = {-1, 0};
// Both sources one vector, the destination apart from it or on it.
constexpr Overlap SHARED_APART = {-1, 0, true};
constexpr Overlap SHARED_ON = {0, 0, true};

// The operand that a run passes as operand i of the case: the first source
// in place of the second one when they share a vector.
const Operand &passed(const Case &c, Overlap overlap, int i) {
  const int second = c.routine->reads_dst ? 2 : 1;
  return overlap.shared && i == second ? c.operands[second - 1] : c.operands[i];
}

// Where a run puts its vectors in memory: all in one area between guard
// limbs; or each source (with the destination where it overlaps that
// source) and a destination apart, each in memory of its own, ending right
// below an inaccessible page, so that an access past its end faults, or
// starting right above one, so that an access before its start does.  A
// destination below or above a source shares the source's memory, and only
// the outer ends of the pair touch a page: the source's end and the
// destination's start when the destination is below, the other way round
// when it is above.
enum class Memory { guarded, page_end, page_start };

// What a destination that the routine only writes held before the call:
// zeros, all ones, or limbs that hash the case number (never the guard).
enum class Held { zeros, ones, pattern };

// A run: the destination's overlap with the sources, the memory, which
// vectors sit at 8 mod 16 in guarded memory (bit i for source i, bit
// MAX_SOURCES for a destination apart; the others at 0 mod 16), and what
// the destination held.
constexpr unsigned DST_BIT = 1u << MAX_SOURCES;
struct Placement {
  Overlap overlap;
  Memory memory;
  unsigned misaligned;
  Held held;
};

// A stretch of memory that a run checks limb for limb after the call:
// vectors with guard limbs on every side but a fenced one.  Its fenced ends
// carry the name of the vector that touches them, for a fault's report.
struct Block {
  mp_ptr start;
  mp_size_t size;
  const char *fenced_below;  // null when the page below is accessible
  const char *fenced_above;
};

// The vectors of a run where lay_out put them, and the blocks that hold
// them.
struct Layout {
  mp_ptr src[MAX_SOURCES];
  mp_ptr dst;
  Block blocks[FENCED_SLOTS];
  int block_count;
};

// Limbs of memory that a placement takes, at most: every vector, its guard
// limbs and a limb for its alignment.
mp_size_t limbs_needed(const Case &c) {
  mp_size_t limbs = c.dn + 2 * GUARD_LIMBS + 1;
  for (int i = 0; i < source_count(c); i++) limbs += source(c, i).n + c.dn + 2 * GUARD_LIMBS + 1;
  return limbs;
}

// One group of a layout: a source and the destination that overlaps it, or
// the destination apart; its span runs from low to high limbs around the
// group's vector, which starts at 0.
struct Group {
  int source;  // -1 for the destination apart
  mp_size_t low, high;
};

Group group_of(const Case &c, Overlap overlap, int source_index) {
  if (source_index < 0) return {-1, 0, c.dn};
  const mp_size_t n = source(c, source_index).n;
  if (overlap.source != source_index) return {source_index, 0, n};
  return {source_index, std::min(mp_size_t{0}, overlap.offset), std::max(n, overlap.offset + c.dn)};
}

// The name of the vector of a group that reaches down to its low end or up
// to its high end.
const char *low_name(const Case &c, const Group &g) {
  if (g.source < 0 || g.low < 0) return c.routine->dst_name;
  return source(c, g.source).name;
}
const char *high_name(const Case &c, Overlap overlap, const Group &g) {
  if (g.source < 0 || (overlap.source == g.source && overlap.offset + c.dn > source(c, g.source).n))
    return c.routine->dst_name;
  return source(c, g.source).name;
}

// Puts the group's vector at at, and with it the destination if it is in
// the group.
void place_group(Overlap overlap, const Group &g, mp_ptr at, Layout &layout) {
  if (g.source < 0) {
    layout.dst = at;
    return;
  }
  layout.src[g.source] = at;
  if (overlap.source == g.source) layout.dst = at + overlap.offset;
}

Layout lay_out(const Case &c, const Placement &placement) {
  const Overlap overlap = placement.overlap;
  const FencedSlots &slots = fenced_slots(static_cast<size_t>(limbs_needed(c)));
  Layout layout{};
  // The groups: each source but a shared second one, then a destination
  // apart.
  Group groups[FENCED_SLOTS];
  int count = 0;
  for (int i = 0; i < source_count(c); i++)
    if (!(overlap.shared && i == 1)) groups[count++] = group_of(c, overlap, i);
  if (c.routine->has_dst && overlap.source < 0) groups[count++] = group_of(c, overlap, -1);

  if (placement.memory == Memory::guarded) {
    // One area from the start of the first slot: guard limbs, each group,
    // guard limbs after each, and a further limb where the group's vector
    // would otherwise not sit at the alignment asked for.
    mp_ptr area = slots.slot[0];
    mp_size_t cursor = GUARD_LIMBS;
    for (int i = 0; i < count; i++) {
      const Group &g = groups[i];
      const unsigned bit = g.source < 0 ? DST_BIT : 1u << g.source;
      const mp_size_t parity = (placement.misaligned & bit) != 0 ? 1 : 0;
      if ((cursor - g.low) % 2 != parity) cursor++;
      place_group(overlap, g, area + cursor - g.low, layout);
      cursor += g.high - g.low + GUARD_LIMBS;
    }
    layout.blocks[0] = {area, cursor, nullptr, nullptr};
    layout.block_count = 1;
  } else {
    // One group a slot, against the fence at the slot's end or start, with
    // guard limbs on its other side.
    const auto slot_limbs = static_cast<mp_size_t>(slots.limbs);
    for (int i = 0; i < count; i++) {
      const Group &g = groups[i];
      const mp_size_t span = g.high - g.low;
      Block &block = layout.blocks[i];
      if (placement.memory == Memory::page_end) {
        block = {slots.slot[i] + slot_limbs - span - GUARD_LIMBS, span + GUARD_LIMBS, nullptr,
                 high_name(c, overlap, g)};
        place_group(overlap, g, slots.slot[i] + slot_limbs - g.high, layout);
      } else {
        block = {slots.slot[i], span + GUARD_LIMBS, low_name(c, g), nullptr};
        place_group(overlap, g, slots.slot[i] - g.low, layout);
      }
    }
    layout.block_count = count;
  }
  if (overlap.shared) layout.src[1] = layout.src[0];
  return layout;
}

bool equal(mp_srcptr x, mp_srcptr y, mp_size_t n) { return mpn_diff_lowest(x, y, n) < 0; }

// The limb that a held pattern puts at place i of the destination of case
// test: a hash of both, kept apart from the guard limbs.
mp_limb_t pattern_limb(int32_t test, mp_size_t i) {
  const mp_limb_t limb =
      check_hash(static_cast<uint64_t>(static_cast<uint32_t>(test)) << 32 | static_cast<uint32_t>(i));
  return limb == CHECK_GUARD ? ~limb : limb;
}

void fill_held(mp_ptr dst, mp_size_t n, Held held, int32_t test) {
  for (mp_size_t i = 0; i < n; i++)
    dst[i] = held == Held::zeros ? 0 : held == Held::ones ? ~mp_limb_t{0} : pattern_limb(test, i);
}

// The setting of check_dump_to: where the dumps go, stderr when null.
FILE *dump_stream = nullptr;
FILE *dump_file() { return dump_stream != nullptr ? dump_stream : stderr; }

// The names of the vectors of a layout at 8 mod 16, as "s1, rp", or "none".
void print_alignment(const Case &c, const Layout &layout) {
  const char *separator = "";
  auto misaligned = [](mp_srcptr p) { return reinterpret_cast<uintptr_t>(p) % 16 != 0; };
  for (int i = 0; i < source_count(c); i++)
    if (misaligned(layout.src[i])) std::fprintf(dump_file(), "%s%s", separator, source(c, i).name), separator = ", ";
  if (c.dn > 0 && misaligned(layout.dst))
    std::fprintf(dump_file(), "%s%s", separator, c.routine->dst_name), separator = ", ";
  if (*separator == '\0') std::fputs("none", dump_file());
}

// The setting of check_on_failure.
CheckFailure on_failure = CheckFailure::abort;
void (*before_dump)() = nullptr;

// What the dump shows of every failed run: the case, the overlap and the
// placement.
void print_run(const Case &c, const Placement &placement, const Layout &layout) {
  if (before_dump != nullptr) before_dump();
  const Overlap overlap = placement.overlap;
  std::fprintf(dump_file(), "ERROR in test %d\n", static_cast<int>(c.test));
  std::fprintf(dump_file(), "Bad result from %s\n", c.routine->name);
  for (int i = 0; i < c.operand_count; i++) {
    const Operand &operand = passed(c, overlap, i);
    __zorv_fprintf(dump_file(), "%s=%Nx\n", c.operands[i].name, operand.limbs, operand.n);
  }
  for (int i = 0; i < c.shown_count; i++) {
    if (i > 0) std::fputs(", ", dump_file());
    __zorv_fprintf(dump_file(), c.shown[i].format, c.shown[i].value);
  }
  if (c.shown_count > 0) std::fputs("\n", dump_file());
  if (overlap.shared) std::fprintf(dump_file(), "overlap: %s = %s\n", source(c, 1).name, source(c, 0).name);
  if (overlap.source >= 0) {
    std::fprintf(dump_file(), "overlap: %s = %s", c.routine->dst_name, source(c, overlap.source).name);
    if (overlap.offset != 0)
      std::fprintf(dump_file(), " %c %d", overlap.offset > 0 ? '+' : '-', static_cast<int>(std::abs(overlap.offset)));
    std::fputs("\n", dump_file());
  }
  static const char *const MEMORY[] = {"between guard limbs", "against the end of a page",
                                       "against the start of a page"};
  std::fprintf(dump_file(), "placement: %s, at 8 mod 16: ", MEMORY[static_cast<int>(placement.memory)]);
  print_alignment(c, layout);
  std::fputs("\n", dump_file());
  if (c.dn > 0 && !c.routine->reads_dst) {
    static const char *const HELD[] = {"zeros", "all ones", "the pattern of its test"};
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
  c.routine->reference(ref_args, reference.data() + c.dn);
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
    refmpn_copyi(layout.src[i], operand.limbs, operand.n);
    args.src[i] = layout.src[i];
    ref_args.src[i] = operand.limbs;
    args.n[i] = ref_args.n[i] = operand.n;
  }
  if (routine.reads_dst && overlap.source < 0) refmpn_copyi(layout.dst, c.operands[0].limbs, c.dn);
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
    right = equal(result.data(), expected.limbs.data(), res_size);
  } else {
    right = routine.agrees(ref_args, result.data());
    if (right) expected = {{result.begin(), result.begin() + res_size}, true};
  }
  if (!right) {
    compute_reference(c, ref_args, before.data());
    return fail(c, placement, layout, nullptr, result.data(), reference.data(), res_size);
  }

  // Every block must be as it was but for the result, and a source that
  // the routine may overwrite.
  mp_ptr was = before.data() + c.dn + 1;
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    auto inside = [&](mp_srcptr p) { return p >= block.start && p < block.start + block.size; };
    if (routine.clobbers_src0 && inside(args.src[0]))
      refmpn_copyi(was + (args.src[0] - block.start), args.src[0], args.n[0]);
    if (c.dn > 0 && inside(args.dst)) refmpn_copyi(was + (args.dst - block.start), result.data(), c.dn);
    if (!equal(block.start, was, block.size))
      return fail(c, placement, layout, "wrote outside its result", block.start, was, block.size);
    was += block.size;
  }
  return true;
}

// Every run of a case: each overlap between guard limbs, against the end of
// a page and against the start of one; then, with the destination apart,
// each source at 8 mod 16 alone and every vector at 8 mod 16.  Runs take
// turns at the destination's old contents.  Ends at the first run that
// fails.
bool check(const Case &c, std::initializer_list<Overlap> overlaps) {
  CHECK_REQUIRE(overlaps.begin()->source == APART.source && !overlaps.begin()->shared);
  std::vector<Expected> expected(overlaps.size());
  int turn = c.test;
  auto next_held = [&] { return static_cast<Held>(static_cast<unsigned>(turn++) % 3); };
  size_t i = 0;
  for (const Overlap overlap : overlaps) {
    for (const Memory memory : {Memory::guarded, Memory::page_end, Memory::page_start})
      if (!run(c, {overlap, memory, 0, next_held()}, expected[i])) return false;
    i++;
  }
  const unsigned all = (1u << source_count(c)) - 1;
  for (int source_index = 0; source_index < source_count(c); source_index++)
    if (!run(c, {APART, Memory::guarded, 1u << source_index, next_held()}, expected[0])) return false;
  if (source_count(c) > 1 || c.routine->has_dst)
    return run(c, {APART, Memory::guarded, all | DST_BIT, next_held()}, expected[0]);
  return true;
}

// ---- Addition and subtraction ----

constexpr Routine ADD_N = {
    .name = "add_n",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_add_n(a.dst, a.src[0], a.src[1], a.n[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_add_n(a.dst, a.src[0], a.src[1], a.n[0]); }};
constexpr Routine SUB_N = {
    .name = "sub_n",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_sub_n(a.dst, a.src[0], a.src[1], a.n[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_sub_n(a.dst, a.src[0], a.src[1], a.n[0]); }};
constexpr Routine ADD_1 = {
    .name = "add_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_add_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_add_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};
constexpr Routine SUB_1 = {
    .name = "sub_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_sub_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_sub_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};

// The two vectors of add_n and sub_n, rp on either.
bool check_pair(const Routine &routine, int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", s1, n}, {"s2", s2, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  return check({&routine, test, operands, 2, n, {}, shown, 1}, {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON});
}

// The vector and limb of add_1 and sub_1, rp on the vector.
bool check_vector_and_limb(const Routine &routine, int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", s1, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"s2 = %Mx", s2}};
  return check({&routine, test, operands, 1, n, {.limb = {s2, 0}}, shown, 2}, {APART, {0, 0}});
}

// ---- Products by one limb ----

constexpr Routine MUL_1 = {
    .name = "mul_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]); }};
constexpr Routine ADDMUL_1 = {
    .name = "addmul_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_addmul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_addmul_1(a.dst, a.src[0], a.n[0], a.limb[0]); },
    .reads_dst = true};
constexpr Routine ADDADDMUL_1MSB0 = {
    .name = "addaddmul_1msb0",
    .library = [](const Args &a,
                  mp_ptr r) { *r = __zorvn_addaddmul_1msb0(a.dst, a.src[0], a.src[1], a.n[0], a.limb[0], a.limb[1]); },
    .reference =
        [](const Args &a, mp_ptr r) {
          *r = refmpn_mul_1(a.dst, a.src[0], a.n[0], a.limb[0]);
          *r += refmpn_addmul_1(a.dst, a.src[1], a.n[0], a.limb[1]);
        }};

// ---- Shifts and copies ----

constexpr Routine LSHIFT = {
    .name = "lshift",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_lshift(a.dst, a.src[0], a.n[0], a.cnt); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_lshift(a.dst, a.src[0], a.n[0], a.cnt); }};
constexpr Routine RSHIFT = {
    .name = "rshift",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_rshift(a.dst, a.src[0], a.n[0], a.cnt); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_rshift(a.dst, a.src[0], a.n[0], a.cnt); }};
constexpr Routine COPYI = {.name = "copyi",
                           .library = [](const Args &a, mp_ptr) { __zorvn_copyi(a.dst, a.src[0], a.n[0]); },
                           .reference = [](const Args &a, mp_ptr) { refmpn_copyi(a.dst, a.src[0], a.n[0]); },
                           .returned = 0};

// A shift by cnt, rp on sp and offset by distance limbs in the direction
// (-1 below, +1 above) that the routine allows.
bool check_shift(const Routine &routine, int direction, int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt,
                 mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(cnt >= 1 && cnt <= 63);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", sp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"cnt = %Mu", cnt}};
  return check({&routine, test, operands, 1, n, {.cnt = cnt}, shown, 2}, {APART, {0, 0}, {0, direction * distance}});
}

// ---- Comparisons ----

// A sign as a limb: 1, 0, or 2^64 - 1 for a negative one.
mp_limb_t sign_limb(int value) { return static_cast<mp_limb_t>(static_cast<int64_t>((value > 0) - (value < 0))); }

constexpr Routine CMP = {
    .name = "cmp",
    .library = [](const Args &a, mp_ptr r) { *r = sign_limb(__zorvn_cmp(a.src[0], a.src[1], a.n[0])); },
    .reference = [](const Args &a, mp_ptr r) { *r = sign_limb(refmpn_cmp_allowzero(a.src[0], a.src[1], a.n[0])); },
    .has_dst = false};
constexpr Routine ZERO_P = {.name = "zero_p",
                            .library = [](const Args &a, mp_ptr r) { *r = __zorvn_zero_p(a.src[0], a.n[0]) != 0; },
                            .reference = [](const Args &a, mp_ptr r) { *r = refmpn_zero_p(a.src[0], a.n[0]) != 0; },
                            .has_dst = false};

// ---- Division ----

constexpr Routine MOD_1 = {.name = "mod_1",
                           .library = [](const Args &a, mp_ptr r) { *r = __zorvn_mod_1(a.src[0], a.n[0], a.limb[0]); },
                           .reference = [](const Args &a, mp_ptr r) { *r = refmpn_mod_1(a.src[0], a.n[0], a.limb[0]); },
                           .has_dst = false};

// -1/d mod B for an odd d, by Newton steps from d, which is its own inverse
// modulo 8: each step doubles the bits that are right.
mp_limb_t negated_inverse(mp_limb_t d) {
  mp_limb_t inverse = d;
  for (int i = 0; i < 5; i++) inverse *= 2 - d * inverse;
  return -inverse;
}

// The 2-adic quotient limb by limb: each quotient limb makes the lowest
// remaining limb zero when its multiple of {dp, dn} is subtracted.
void hensel_quotient(const Args &a, mp_ptr) {
  const mp_size_t nn = a.n[0], dn = a.n[1];
  if (nn == 0) return;
  mp_ptr rest = refmpn_memdup_limbs(a.src[0], nn);
  for (mp_size_t i = 0; i < nn; i++) {
    const mp_limb_t q = rest[i] * -a.limb[0];
    const mp_size_t span = std::min(dn, nn - i);
    const mp_limb_t borrow = refmpn_submul_1(rest + i, a.src[1], span, q);
    if (i + span < nn) refmpn_sub_1(rest + i + span, rest + i + span, nn - i - span, borrow);
    a.dst[i] = q;
  }
  refmpn_free_limbs(rest);
}

// q·{dp, dn} must give back {np, nn} modulo B^nn.
bool quotient_multiplies_back(const Args &a, mp_srcptr q) {
  const mp_size_t nn = a.n[0], dn = std::min(a.n[1], nn);
  if (nn == 0) return true;
  mp_ptr product = refmpn_malloc_limbs(nn + dn);
  refmpn_mul_basecase(product, q, nn, a.src[1], dn);
  const bool right = equal(product, a.src[0], nn);
  refmpn_free_limbs(product);
  return right;
}

constexpr Routine SBPI1_BDIV_Q = {.name = "sbpi1_bdiv_q",
                                  .dst_name = "qp",
                                  .library =
                                      [](const Args &a, mp_ptr) {
                                        __zorvn_sbpi1_bdiv_q(a.dst, const_cast<mp_ptr>(a.src[0]), a.n[0], a.src[1],
                                                             a.n[1], a.limb[0]);
                                      },
                                  .reference = hensel_quotient,
                                  .agrees = quotient_multiplies_back,
                                  .returned = 0,
                                  .clobbers_src0 = true};

// ---- Toom products ----

// Two primes just below 2^64 whose residues stand for a long product.
constexpr mp_limb_t TOOM_MODULI[] = {~mp_limb_t{0} - 58, ~mp_limb_t{0} - 82};

void schoolbook_product(const Args &a, mp_ptr) {
  if (a.n[0] > 0) refmpn_mul_basecase(a.dst, a.src[0], a.n[0], a.src[1], a.n[0]);
}

bool product_agrees(const Args &a, mp_srcptr product) {
  const mp_size_t n = a.n[0];
  if (n <= CHECK_TOOM_EXACT) {
    mp_ptr ref = refmpn_malloc_limbs(2 * n);
    schoolbook_product({.dst = ref, .src = {a.src[0], a.src[1]}, .n = {n, n}}, nullptr);
    const bool right = equal(product, ref, 2 * n);
    refmpn_free_limbs(ref);
    return right;
  }
  for (const mp_limb_t p : TOOM_MODULI) {
    mp_limb_t low, remainder;
    const mp_limb_t high = refmpn_umul_ppmm(&low, refmpn_mod_1(a.src[0], n, p), refmpn_mod_1(a.src[1], n, p));
    refmpn_udiv_qrnnd(&remainder, high, low, p);
    if (refmpn_mod_1(product, 2 * n, p) != remainder) return false;
  }
  return true;
}

constexpr Routine toom_routine(const char *name, Call library) {
  return {.name = name,
          .dst_name = "pp",
          .library = library,
          .reference = schoolbook_product,
          .agrees = product_agrees,
          .returned = 0};
}

constexpr Routine TOOM22_MUL = toom_routine("toom22_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom22_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM33_MUL = toom_routine("toom33_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom33_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM44_MUL = toom_routine("toom44_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom44_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});
constexpr Routine TOOM6H_MUL = toom_routine("toom6h_mul", [](const Args &a, mp_ptr) {
  __zorvn_toom6h_mul(a.dst, a.src[0], a.n[0], a.src[1], a.n[1], nullptr);
});

bool check_toom(const Routine &routine, int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"ap", ap, n}, {"bp", bp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  return check({&routine, test, operands, 2, 2 * n, {}, shown, 1}, {APART, SHARED_APART});
}

}  // namespace

bool check_add_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { return check_pair(ADD_N, test, s1, s2, n); }
bool check_sub_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { return check_pair(SUB_N, test, s1, s2, n); }

bool check_add_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  return check_vector_and_limb(ADD_1, test, s1, n, s2);
}
bool check_sub_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  return check_vector_and_limb(SUB_1, test, s1, n, s2);
}

bool check_mul_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t u, mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"ap", ap, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"u = %Mx", u}};
  return check({&MUL_1, test, operands, 1, n, {.limb = {u, 0}}, shown, 2}, {APART, {0, 0}, {0, -distance}});
}

bool check_addmul_1(int32_t test, mp_srcptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"rp", rp, n}, {"bp", bp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"v = %Mx", v}};
  return check({&ADDMUL_1, test, operands, 2, n, {.limb = {v, 0}}, shown, 2}, {APART, {0, 0}});
}

bool check_addaddmul_1msb0(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE((u | v) >> 63 == 0);
  const Operand operands[] = {{"op1", ap, n}, {"op2", bp, n}};
  const Param shown[] = {{"u = %Mx", u}, {"v = %Mx", v}};
  return check({&ADDADDMUL_1MSB0, test, operands, 2, n, {.limb = {u, v}}, shown, 2},
               {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON});
}

bool check_lshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  return check_shift(LSHIFT, +1, test, sp, n, cnt, distance);
}
bool check_rshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  return check_shift(RSHIFT, -1, test, sp, n, cnt, distance);
}

bool check_cmp(int32_t test, mp_srcptr x, mp_srcptr y, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"x", x, n}, {"y", y, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  return check({&CMP, test, operands, 2, 0, {}, shown, 1}, {APART, SHARED_APART});
}

bool check_zero_p(int32_t test, mp_srcptr p, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"p", p, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  return check({&ZERO_P, test, operands, 1, 0, {}, shown, 1}, {APART});
}

bool check_copyi(int32_t test, mp_srcptr sp, mp_size_t n, mp_size_t distance) {
  CHECK_REQUIRE(n >= 0);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", sp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  return check({&COPYI, test, operands, 1, n, {}, shown, 1}, {APART, {0, 0}, {0, -distance}});
}

bool check_mod_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  CHECK_REQUIRE(n >= 0);
  CHECK_REQUIRE(d != 0);
  const Operand operands[] = {{"ap", ap, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"d = %Mx", d}};
  return check({&MOD_1, test, operands, 1, 0, {.limb = {d, 0}}, shown, 2}, {APART});
}

bool check_sbpi1_bdiv_q(int32_t test, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn) {
  CHECK_REQUIRE(nn >= 0);
  CHECK_REQUIRE(dn >= 1);
  CHECK_REQUIRE(dp[0] % 2 == 1);
  const mp_limb_t dinv = negated_inverse(dp[0]);
  const Operand operands[] = {{"np", np, nn}, {"dp", dp, dn}};
  const Param shown[] = {
      {"nn = %Mu", static_cast<mp_limb_t>(nn)}, {"dn = %Mu", static_cast<mp_limb_t>(dn)}, {"dinv = %Mx", dinv}};
  return check({&SBPI1_BDIV_Q, test, operands, 2, nn, {.limb = {dinv, 0}}, shown, 3}, {APART, {0, 0}});
}

bool check_toom22_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM22_MUL, test, ap, bp, n);
}
bool check_toom33_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM33_MUL, test, ap, bp, n);
}
bool check_toom44_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM44_MUL, test, ap, bp, n);
}
bool check_toom6h_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  return check_toom(TOOM6H_MUL, test, ap, bp, n);
}

void check_on_failure(CheckFailure failure, void (*call_before_dump)()) {
  on_failure = failure;
  before_dump = call_before_dump;
}

void check_dump_to(FILE *stream) { dump_stream = stream; }
