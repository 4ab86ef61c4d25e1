// Where the runs of a case put its vectors: the placements of a case, and
// the layout of its vectors in memory for each.
#ifndef CHECK_PLACEMENT_H
#define CHECK_PLACEMENT_H

#include <span>
#include <vector>

#include "check/engine.h"
#include "check/fences.h"

// Guard limbs before, between and after the vectors of a work area.
constexpr mp_size_t GUARD_LIMBS = 2;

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
constexpr int MEMORY_KINDS = 3;

// What a destination that the routine only writes held before the call:
// zeros, all ones, or limbs that hash the case number (never the guard).
enum class Held { zeros, ones, pattern };
constexpr int HELD_KINDS = 3;

// The classes of a vector's address: its place modulo 64 bytes, in limbs,
// which decides how a loop of 16- or 32-byte vectors meets it.
constexpr int CLASSES = 8;
constexpr int CLASS_BYTES = CLASSES * sizeof(mp_limb_t);
// The vectors that have a class of their own in guarded memory: each source
// (CLASS_OF_SOURCE + i) and a destination apart from them.
constexpr int CLASS_OF_SOURCE = 0;
constexpr int CLASS_OF_DST = MAX_SOURCES;
constexpr int CLASSED_VECTORS = MAX_SOURCES + 1;

// A run: the destination's overlap with the sources (the overlap_index-th
// of the case's, whose runs must all give one result), the memory, the
// class of each vector in guarded memory (classes[CLASS_OF_SOURCE + i] for
// source i, classes[CLASS_OF_DST] for a destination apart), and what the
// destination held.
struct Placement {
  int overlap_index;
  Overlap overlap;
  Memory memory;
  uint8_t classes[CLASSED_VECTORS];
  Held held;
};

// The classes of the run of case test whose vectors take a class each: the
// first source's the lowest octal digit of test, the second source's the
// next, and the destination's the sum of those and the third, modulo 8.  So
// in any 64 cases from a multiple of 64 on, every two vectors meet in every
// pair of classes, and in any 512 from a multiple of 512 on all three in
// every triple; and the cases drawn stay as they were, the classes coming
// from the case number and not from a random state.
void classes_of_case(int32_t test, uint8_t (&classes)[CLASSED_VECTORS]);

// Every run of a case, in order: each overlap between guard limbs, against
// the end of a page and against the start of one; then, with the
// destination apart, each source at 8 mod 16 alone, every vector at
// 8 mod 16, and every vector in its class of the case.  Runs take turns at
// the destination's old contents, from the case number on.
// They go to runs, whose room is kept from case to case.
void placements_of(const Case &c, std::span<const Overlap> overlaps, std::vector<Placement> &runs);

// The operand that a run passes as operand i of the case: the first source
// in place of the second one when they share a vector.
const Operand &passed(const Case &c, Overlap overlap, int i);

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

// Lays the case's vectors out in the fenced slots (check/fences.h) as the
// placement says.  The contents are left as they were.
Layout lay_out(const Case &c, const Placement &placement);

#endif
