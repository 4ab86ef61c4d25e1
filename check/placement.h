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

// A run: the destination's overlap with the sources (the overlap_index-th
// of the case's, whose runs must all give one result), the memory, which
// vectors sit at 8 mod 16 in guarded memory (bit i for source i, bit
// MAX_SOURCES for a destination apart; the others at 0 mod 16), and what
// the destination held.
constexpr unsigned DST_BIT = 1u << MAX_SOURCES;
struct Placement {
  int overlap_index;
  Overlap overlap;
  Memory memory;
  unsigned misaligned;
  Held held;
};

// Every run of a case, in order: each overlap between guard limbs, against
// the end of a page and against the start of one; then, with the
// destination apart, each source at 8 mod 16 alone and every vector at
// 8 mod 16.  Runs take turns at the destination's old contents, from the
// case number on.
std::vector<Placement> placements_of(const Case &c, std::span<const Overlap> overlaps);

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
