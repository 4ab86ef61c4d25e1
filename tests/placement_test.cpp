// The geometry of the checks' placements (check/placement.h), for cases of
// every shape that the checked routines take: in every placement each
// vector lies inside its block and each block inside a fenced slot; a
// vector against a page ends or starts right at its slot's fence, with
// guard limbs on its other side; in guarded memory each vector sits at the
// alignment its placement asks for, with guard limbs around it; and the
// destination lies where the overlap puts it.
#include "check/placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "check/routines.h"

namespace {

// A shape of case: the routine's flags, its operands' names and sizes (the
// destination's contents first when it reads them), the destination's size
// and the overlaps that its check runs.
struct Shape {
  const char *name;
  Routine routine;
  std::vector<const char *> operand_names;
  std::vector<mp_size_t> operand_sizes;
  mp_size_t dn;
  std::vector<Overlap> overlaps;
};

std::vector<Shape> shapes(mp_size_t n) {
  const mp_size_t below = -std::max(n, mp_size_t{1});
  return {
      {"two sources, rp on either",
       {.name = "add_n"},
       {"s1", "s2"},
       {n, n},
       n,
       {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON}},
      {"one source, rp below it", {.name = "mul_1"}, {"ap"}, {n}, n, {APART, {0, 0}, {0, below}}},
      {"one source, rp above it", {.name = "lshift"}, {"sp"}, {n}, n, {APART, {0, 0}, {0, 1}}},
      {"rp read", {.name = "addmul_1", .reads_dst = true}, {"rp", "bp"}, {n, n}, n, {APART, {0, 0}}},
      {"nothing written", {.name = "cmp", .has_dst = false}, {"x", "y"}, {n, n}, 0, {APART, SHARED_APART}},
      {"sources of two sizes",
       {.name = "sbpi1_bdiv_q", .dst_name = "qp"},
       {"np", "dp"},
       {n, n / 2 + 1},
       n,
       {APART, {0, 0}}},
      {"a longer destination",
       {.name = "toom22_mul", .dst_name = "pp"},
       {"ap", "bp"},
       {n, n},
       2 * n,
       {APART, SHARED_APART}},
  };
}

// The slot that holds [start, end), or -1.
int slot_of(const mp_limb_t *start, const mp_limb_t *end) {
  const FencedSlots &slots = fenced_slots(0);
  for (int i = 0; i < FENCED_SLOTS; i++)
    if (start >= slots.slot[i] && end <= slots.slot[i] + slots.limbs) return i;
  return -1;
}

// The block of the layout that holds [start, end), or null.
const Block *block_of(const Layout &layout, const mp_limb_t *start, const mp_limb_t *end) {
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    if (start >= block.start && end <= block.start + block.size) return &block;
  }
  return nullptr;
}

struct Vector {
  const char *name;
  const mp_limb_t *start;
  mp_size_t n;
};

// The vectors that a run passes: the sources, then a destination that the
// routine writes or reads.
std::vector<Vector> vectors_of(const Case &c, const Layout &layout) {
  std::vector<Vector> vectors;
  for (int i = 0; i < source_count(c); i++)
    vectors.push_back({source(c, i).name, layout.src[i], static_cast<mp_size_t>(source(c, i).limbs.size())});
  if (c.routine->has_dst) vectors.push_back({c.routine->dst_name, layout.dst, c.dn});
  return vectors;
}

void expect_geometry(const Case &c, const Placement &placement) {
  const Layout layout = lay_out(c, placement);
  const FencedSlots &slots = fenced_slots(0);
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    const int slot = slot_of(block.start, block.start + block.size);
    ASSERT_GE(slot, 0) << "block " << i << " outside the slots";
    // A fenced end lies on its slot's fence; an open one has guard limbs.
    if (block.fenced_below != nullptr) {
      EXPECT_EQ(block.start, slots.slot[slot]);
    }
    if (block.fenced_above != nullptr) {
      EXPECT_EQ(block.start + block.size, slots.slot[slot] + slots.limbs);
    }
    EXPECT_EQ(block.fenced_below != nullptr || block.fenced_above != nullptr, placement.memory != Memory::guarded);
  }
  for (const Vector &v : vectors_of(c, layout)) {
    SCOPED_TRACE(v.name);
    const Block *block = block_of(layout, v.start, v.start + v.n);
    ASSERT_NE(block, nullptr) << "outside every block";
    if (block->fenced_below == nullptr) {
      EXPECT_GE(v.start - block->start, GUARD_LIMBS);
    }
    if (block->fenced_above == nullptr) {
      EXPECT_GE(block->start + block->size - (v.start + v.n), GUARD_LIMBS);
    }
  }
  // The vector that a fenced end names touches it.
  for (int i = 0; i < layout.block_count; i++) {
    const Block &block = layout.blocks[i];
    bool named_below = block.fenced_below == nullptr, named_above = block.fenced_above == nullptr;
    for (const Vector &v : vectors_of(c, layout)) {
      if (block.fenced_below != nullptr && v.start == block.start && std::string(v.name) == block.fenced_below)
        named_below = true;
      if (block.fenced_above != nullptr && v.start + v.n == block.start + block.size &&
          std::string(v.name) == block.fenced_above)
        named_above = true;
    }
    EXPECT_TRUE(named_below && named_above) << "block " << i << ": a fence names no vector that touches it";
  }
  // Where the overlap puts the destination and the second source.
  const Overlap overlap = placement.overlap;
  if (overlap.shared) {
    EXPECT_EQ(layout.src[1], layout.src[0]);
  }
  if (c.routine->has_dst && overlap.source >= 0) {
    EXPECT_EQ(layout.dst, layout.src[overlap.source] + overlap.offset);
  }
  if (c.routine->has_dst && overlap.source < 0) {
    for (int i = 0; i < source_count(c); i++) {
      const mp_size_t n = static_cast<mp_size_t>(source(c, i).limbs.size());
      EXPECT_TRUE(layout.dst + c.dn <= layout.src[i] || layout.src[i] + n <= layout.dst) << "rp meets a source";
    }
  }
  // The class asked for, in guarded memory.
  if (placement.memory == Memory::guarded) {
    auto class_of = [](const mp_limb_t *p) { return reinterpret_cast<uintptr_t>(p) % CLASS_BYTES / 8; };
    for (int i = 0; i < source_count(c); i++) {
      if (!(overlap.shared && i == 1)) {
        EXPECT_EQ(class_of(layout.src[i]), placement.classes[CLASS_OF_SOURCE + i]) << source(c, i).name;
      }
    }
    if (c.routine->has_dst && overlap.source < 0) {
      EXPECT_EQ(class_of(layout.dst), placement.classes[CLASS_OF_DST]);
    }
  }
}

TEST(Placement, EveryVectorInsideItsSlotAtItsEdgeInItsClass) {
  const std::vector<mp_limb_t> limbs(600, 7);
  for (const mp_size_t n : {0, 1, 2, 5, 130, 257}) {
    for (const Shape &shape : shapes(n)) {
      if (n == 0 && shape.dn == n && shape.routine.has_dst) continue;  // routines that write take a limb
      SCOPED_TRACE(testing::Message() << shape.name << ", n = " << n);
      std::vector<Operand> operands;
      for (size_t i = 0; i < shape.operand_names.size(); i++)
        operands.push_back({shape.operand_names[i], limbs_of(limbs.data(), shape.operand_sizes[i])});
      const Case c = {&shape.routine, 0, operands, shape.dn, {}, {}};
      std::vector<Placement> placements;
      placements_of(c, shape.overlaps, placements);
      // Each overlap in each memory, then the sources and every vector at
      // 8 mod 16, then every vector in its class.
      const size_t misaligned = source_count(c) + (source_count(c) > 1 || shape.routine.has_dst ? 1 : 0);
      EXPECT_EQ(placements.size(), MEMORY_KINDS * shape.overlaps.size() + misaligned + 1);
      for (const Placement &placement : placements) {
        SCOPED_TRACE(testing::Message() << "overlap " << placement.overlap_index << ", memory "
                                        << static_cast<int>(placement.memory) << ", classes "
                                        << int{placement.classes[0]} << int{placement.classes[1]}
                                        << int{placement.classes[2]});
        expect_geometry(c, placement);
      }
    }
  }
}

// The destination that a routine only writes holds each of the three
// contents in turn, from the case number on.
TEST(Placement, HeldContentsTakeTurnsFromTheCaseNumber) {
  const Routine routine = {.name = "mul_1"};
  const mp_limb_t limbs[4] = {};
  const Operand operands[] = {{"ap", limbs_of(limbs, 4)}};
  const Overlap overlaps[] = {APART, {0, 0}};
  for (const int32_t test : {0, 1, 2, 7}) {
    std::vector<Placement> placements;
    placements_of({&routine, test, operands, 4, {}, {}}, overlaps, placements);
    for (size_t i = 0; i < placements.size(); i++)
      EXPECT_EQ(static_cast<int>(placements[i].held), static_cast<int>((test + i) % HELD_KINDS));
  }
}

// Every two vectors meet in every pair of classes within any 64 cases from
// a multiple of 64 on, and all three in every triple within 512: the runs in
// classes that the shortest check program (some two hundred cases) and the
// others reach.
TEST(Placement, ClassesMeetInEveryCombination) {
  for (const int32_t first : {0, 64 * 29}) {
    std::set<std::pair<int, int>> pairs[CLASSED_VECTORS][CLASSED_VECTORS];
    for (int32_t test = first; test < first + 64; test++) {
      uint8_t classes[CLASSED_VECTORS];
      classes_of_case(test, classes);
      for (int i = 0; i < CLASSED_VECTORS; i++)
        for (int j = i + 1; j < CLASSED_VECTORS; j++) pairs[i][j].insert({classes[i], classes[j]});
    }
    for (int i = 0; i < CLASSED_VECTORS; i++)
      for (int j = i + 1; j < CLASSED_VECTORS; j++) EXPECT_EQ(pairs[i][j].size(), size_t{CLASSES * CLASSES});
  }
  std::set<std::tuple<int, int, int>> triples;
  for (int32_t test = 512; test < 1024; test++) {
    uint8_t classes[CLASSED_VECTORS];
    classes_of_case(test, classes);
    triples.insert({classes[0], classes[1], classes[2]});
  }
  EXPECT_EQ(triples.size(), size_t{CLASSES * CLASSES * CLASSES});
}

// Every check program runs enough cases for every two vectors to meet in
// every pair of classes.
TEST(Placement, EveryCheckProgramMeetsEveryPairOfClasses) {
  for (const CheckedRoutine *routine : checked_routines()) {
    const Program &program = routine->program;
    int32_t cases = program.cases;
    if (program.sizes != nullptr)
      for (const mp_size_t n : program.sizes()) cases += cases_at_size(n);
    EXPECT_GE(cases, CLASSES * CLASSES) << routine->name;
  }
}

}  // namespace
