// The library's limb-vector routines against their reference twins: every
// size from 1 to 100, every shift count, operands with long runs of ones and
// zeros from __zorvn_random2, out of place and in every placement that the
// routine accepts.  Both sides run on identical copies of one memory area,
// which is compared whole, so a stray write outside the result shows too.
#include <gtest/gtest.h>

#include <vector>

#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

using Limbs = std::vector<mp_limb_t>;

constexpr mp_size_t MAX_SIZE = 100;
constexpr mp_limb_t MSB0_MASK = ~mp_limb_t{0} >> 1;

// Where the result vector lies: apart from the sources, on one or both of
// them, or one limb below or above the first.
enum class Placement { apart, on_first, on_second, on_both, below_first, above_first };

struct Operands {
  mp_ptr rp;
  mp_srcptr up, vp;
  mp_size_t n;
  uint32_t shift;
  mp_limb_t u, v;
};

using Routine = mp_limb_t (*)(const Operands &);

// A library routine and its reference twin.
struct Twins {
  Routine library, reference;
};

struct Variant {
  const char *name;
  Placement placement;
  bool every_shift;  // run each size with every shift count 1 to 63
  bool msb0;         // multipliers below 2^63
  Twins twins;
};

// The reference of the fused product: {a, n}·u by mul_1, then {b, n}·v added
// by addmul_1, from copies so that r may be a or b.
mp_limb_t reference_addaddmul_1msb0(const Operands &o) {
  const Limbs a(o.up, o.up + o.n), b(o.vp, o.vp + o.n);
  const mp_limb_t high = refmpn_mul_1(o.rp, a.data(), o.n, o.u);
  return high + refmpn_addmul_1(o.rp, b.data(), o.n, o.v);
}

// The twins named name in the library (__zorvn_) and the reference
// (refmpn_), both called with the arguments args taken from o.
#define TWINS(name, args)                                                                                       \
  Twins {                                                                                                       \
    [](const Operands &o) { return __zorvn_##name args; }, [](const Operands &o) { return refmpn_##name args; } \
  }

const Twins ADD_N = TWINS(add_n, (o.rp, o.up, o.vp, o.n));
const Twins SUB_N = TWINS(sub_n, (o.rp, o.up, o.vp, o.n));
const Twins LSHIFT = TWINS(lshift, (o.rp, o.up, o.n, o.shift));
const Twins RSHIFT = TWINS(rshift, (o.rp, o.up, o.n, o.shift));
const Twins MUL_1 = TWINS(mul_1, (o.rp, o.up, o.n, o.u));
const Twins ADDMUL_1 = TWINS(addmul_1, (o.rp, o.up, o.n, o.u));
const Twins ADDADDMUL_1MSB0 = {
    [](const Operands &o) { return __zorvn_addaddmul_1msb0(o.rp, o.up, o.vp, o.n, o.u, o.v); },
    reference_addaddmul_1msb0};

#undef TWINS

// clang-format off
const Variant VARIANTS[] = {
    {"add_n",                    Placement::apart,       false, false, ADD_N},
    {"add_n on s1",              Placement::on_first,    false, false, ADD_N},
    {"add_n on s2",              Placement::on_second,   false, false, ADD_N},
    {"add_n on both",            Placement::on_both,     false, false, ADD_N},
    {"sub_n",                    Placement::apart,       false, false, SUB_N},
    {"sub_n on s1",              Placement::on_first,    false, false, SUB_N},
    {"sub_n on s2",              Placement::on_second,   false, false, SUB_N},
    {"lshift",                   Placement::apart,       true,  false, LSHIFT},
    {"lshift in place",          Placement::on_first,    true,  false, LSHIFT},
    {"lshift one limb up",       Placement::above_first, true,  false, LSHIFT},
    {"rshift",                   Placement::apart,       true,  false, RSHIFT},
    {"rshift in place",          Placement::on_first,    true,  false, RSHIFT},
    {"rshift one limb down",     Placement::below_first, true,  false, RSHIFT},
    {"mul_1",                    Placement::apart,       false, false, MUL_1},
    {"mul_1 in place",           Placement::on_first,    false, false, MUL_1},
    {"mul_1 one limb down",      Placement::below_first, false, false, MUL_1},
    {"addmul_1",                 Placement::apart,       false, false, ADDMUL_1},
    {"addmul_1 in place",        Placement::on_first,    false, false, ADDMUL_1},
    {"addaddmul_1msb0",          Placement::apart,       false, true,  ADDADDMUL_1MSB0},
    {"addaddmul_1msb0 on a",     Placement::on_first,    false, true,  ADDADDMUL_1MSB0},
    {"addaddmul_1msb0 on b",     Placement::on_second,   false, true,  ADDADDMUL_1MSB0},
};
// clang-format on

// One memory area: a guard limb, then the first source, a guard, the second
// source, a guard, the separate result and a guard.  Each n-limb region is
// followed by its guard limb, which the placements one limb off may cover.
struct Layout {
  mp_size_t up, vp, rp, total;
};

Layout layout_for(mp_size_t n) { return {1, n + 2, 2 * n + 3, 3 * n + 4}; }

Operands place(const Variant &v, const Layout &l, mp_ptr area, mp_size_t n, uint32_t shift, mp_limb_t u, mp_limb_t w) {
  Operands o{area + l.rp, area + l.up, area + l.vp, n, shift, u, w};
  switch (v.placement) {
    case Placement::apart: break;
    case Placement::on_first: o.rp = area + l.up; break;
    case Placement::on_second: o.rp = area + l.vp; break;
    case Placement::on_both: o.rp = area + l.up, o.vp = area + l.up; break;
    case Placement::below_first: o.rp = area + l.up - 1; break;
    case Placement::above_first: o.rp = area + l.up + 1; break;
  }
  return o;
}

mp_limb_t random_limb() {
  mp_limb_t limb;
  __zorvn_random2(&limb, 1);
  return limb;
}

TEST(LibraryVsReference, EveryRoutineSizeShiftAndPlacement) {
  __zorv_randseed_ui(RANDS, 20240601);
  for (const Variant &variant : VARIANTS) {
    bool agreed = true;
    for (mp_size_t n = 1; n <= MAX_SIZE && agreed; n++) {
      const Layout layout = layout_for(n);
      const uint32_t last_shift = variant.every_shift ? 63 : 1;
      for (uint32_t shift = 1; shift <= last_shift && agreed; shift++) {
        Limbs library_area(layout.total);
        __zorvn_random2(library_area.data(), layout.total);
        Limbs reference_area = library_area;
        const Limbs before = library_area;
        mp_limb_t u = random_limb(), v = random_limb();
        if (variant.msb0) u &= MSB0_MASK, v &= MSB0_MASK;

        const mp_limb_t from_library =
            variant.twins.library(place(variant, layout, library_area.data(), n, shift, u, v));
        const mp_limb_t from_reference =
            variant.twins.reference(place(variant, layout, reference_area.data(), n, shift, u, v));
        if (from_library != from_reference || library_area != reference_area) {
          agreed = false;
          ADD_FAILURE() << variant.name << " n " << n << " shift " << shift << " u " << u << " v " << v << "\nreturned "
                        << from_library << ", reference " << from_reference << "\narea before "
                        << testing::PrintToString(before) << "\nlibrary      " << testing::PrintToString(library_area)
                        << "\nreference    " << testing::PrintToString(reference_area);
        }
      }
    }
  }
}

}  // namespace
