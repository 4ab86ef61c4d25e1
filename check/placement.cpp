// The placements of a case and the layout of its vectors in fenced memory.
#include "check/placement.h"

#include <algorithm>

namespace {

// Limbs of memory that a placement takes, at most: every vector, its guard
// limbs and the limbs that put it in its class.
mp_size_t limbs_needed(const Case &c) {
  mp_size_t limbs = c.dn + 2 * GUARD_LIMBS + CLASSES;
  for (int i = 0; i < source_count(c); i++)
    limbs += static_cast<mp_size_t>(source(c, i).limbs.size()) + c.dn + 2 * GUARD_LIMBS + CLASSES;
  return limbs;
}

mp_size_t source_size(const Case &c, int i) { return static_cast<mp_size_t>(source(c, i).limbs.size()); }

// One group of a layout: a source and the destination that overlaps it, or
// the destination apart; its span runs from low to high limbs around the
// group's vector, which starts at 0.
struct Group {
  int source;  // -1 for the destination apart
  mp_size_t low, high;
};

Group group_of(const Case &c, Overlap overlap, int source_index) {
  if (source_index < 0) return {-1, 0, c.dn};
  const mp_size_t n = source_size(c, source_index);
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
  if (g.source < 0 || (overlap.source == g.source && overlap.offset + c.dn > source_size(c, g.source)))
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

// One area from the start of the first slot, which starts a page: guard
// limbs, each group, guard limbs after each, and before a group the limbs
// that put its vector in the class asked for.
void lay_out_guarded(const FencedSlots &slots, std::span<const Group> groups, const Placement &placement,
                     Layout &layout) {
  mp_ptr area = slots.slot[0];
  mp_size_t cursor = GUARD_LIMBS;
  for (const Group &g : groups) {
    const mp_size_t wanted = placement.classes[g.source < 0 ? CLASS_OF_DST : CLASS_OF_SOURCE + g.source];
    cursor += ((wanted - (cursor - g.low)) % CLASSES + CLASSES) % CLASSES;
    place_group(placement.overlap, g, area + cursor - g.low, layout);
    cursor += g.high - g.low + GUARD_LIMBS;
  }
  layout.blocks[0] = {area, cursor, nullptr, nullptr};
  layout.block_count = 1;
}

// One group a slot, against the fence at the slot's end or start, with
// guard limbs on its other side.
void lay_out_fenced(const Case &c, const FencedSlots &slots, std::span<const Group> groups, const Placement &placement,
                    Layout &layout) {
  const auto slot_limbs = static_cast<mp_size_t>(slots.limbs);
  int i = 0;
  for (const Group &g : groups) {
    const mp_size_t span = g.high - g.low;
    Block &block = layout.blocks[i];
    if (placement.memory == Memory::page_end) {
      block = {slots.slot[i] + slot_limbs - span - GUARD_LIMBS, span + GUARD_LIMBS, nullptr,
               high_name(c, placement.overlap, g)};
      place_group(placement.overlap, g, slots.slot[i] + slot_limbs - g.high, layout);
    } else {
      block = {slots.slot[i], span + GUARD_LIMBS, low_name(c, g), nullptr};
      place_group(placement.overlap, g, slots.slot[i] - g.low, layout);
    }
    i++;
  }
  layout.block_count = i;
}

}  // namespace

void classes_of_case(int32_t test, uint8_t (&classes)[CLASSED_VECTORS]) {
  static_assert(CLASSED_VECTORS == 3 && CLASSES == 8);
  const auto digits = static_cast<uint32_t>(test);
  const uint32_t first = digits % 8, second = digits / 8 % 8, third = digits / 64 % 8;
  classes[CLASS_OF_SOURCE] = static_cast<uint8_t>(first);
  classes[CLASS_OF_SOURCE + 1] = static_cast<uint8_t>(second);
  classes[CLASS_OF_DST] = static_cast<uint8_t>((first + second + third) % 8);
}

void placements_of(const Case &c, std::span<const Overlap> overlaps, std::vector<Placement> &placements) {
  CHECK_REQUIRE(overlaps.front().source == APART.source && !overlaps.front().shared);
  placements.clear();
  int turn = c.test;
  auto next_held = [&] { return static_cast<Held>(static_cast<unsigned>(turn++) % HELD_KINDS); };
  for (int i = 0; i < static_cast<int>(overlaps.size()); i++)
    for (const Memory memory : {Memory::guarded, Memory::page_end, Memory::page_start})
      placements.push_back({i, overlaps[i], memory, {}, next_held()});
  // 8 mod 16 is the class 1.
  for (int source_index = 0; source_index < source_count(c); source_index++) {
    Placement &placement = placements.emplace_back(Placement{0, APART, Memory::guarded, {}, next_held()});
    placement.classes[CLASS_OF_SOURCE + source_index] = 1;
  }
  if (source_count(c) > 1 || c.routine->has_dst)
    placements.push_back({0, APART, Memory::guarded, {1, 1, 1}, next_held()});
  Placement &classed = placements.emplace_back(Placement{0, APART, Memory::guarded, {}, next_held()});
  classes_of_case(c.test, classed.classes);
}

const Operand &passed(const Case &c, Overlap overlap, int i) {
  const int second = c.routine->reads_dst ? 2 : 1;
  return overlap.shared && i == second ? c.operands[second - 1] : c.operands[i];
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
  const std::span<const Group> placed(groups, static_cast<size_t>(count));
  if (placement.memory == Memory::guarded)
    lay_out_guarded(slots, placed, placement, layout);
  else
    lay_out_fenced(c, slots, placed, placement, layout);
  if (overlap.shared) layout.src[1] = layout.src[0];
  return layout;
}
