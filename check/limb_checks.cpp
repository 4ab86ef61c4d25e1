// The checks of the library's limb routines: one run of a routine in a work
// area with guard limbs, repeated for each placement of the destination that
// the routine's contract allows, and per routine its call, its reference and
// what its dump shows.
#include "check/limb_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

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
struct Placement {
  int source;
  mp_size_t offset;
  bool shared = false;
};
constexpr Placement APART = {-1, 0};
// Both sources one vector, the destination apart from it or on it.
constexpr Placement SHARED_APART = {-1, 0, true};
constexpr Placement SHARED_ON = {0, 0, true};

// The operand that a run passes as operand i of the case: the first source
// in place of the second one when they share a vector.
const Operand &passed(const Case &c, Placement placement, int i) {
  const int second = c.routine->reads_dst ? 2 : 1;
  return placement.shared && i == second ? c.operands[second - 1] : c.operands[i];
}

// Offsets in a work area: guard limbs, then each source (with the
// destination where it overlaps one), the destination when it is apart,
// each followed by guard limbs.
struct Layout {
  mp_size_t src_at[MAX_SOURCES];
  mp_size_t dst_at;
  mp_size_t size;
};

Layout lay_out(const Case &c, Placement placement) {
  Layout layout{};
  mp_size_t cursor = GUARD_LIMBS;
  for (int i = 0; i < source_count(c); i++) {
    if (placement.shared && i == 1) {
      layout.src_at[1] = layout.src_at[0];
      continue;
    }
    const mp_size_t n = source(c, i).n;
    if (placement.source == i) {
      const mp_size_t low = std::min(mp_size_t{0}, placement.offset);
      const mp_size_t high = std::max(n, placement.offset + c.dn);
      layout.src_at[i] = cursor - low;
      layout.dst_at = layout.src_at[i] + placement.offset;
      cursor += high - low + GUARD_LIMBS;
    } else {
      layout.src_at[i] = cursor;
      cursor += n + GUARD_LIMBS;
    }
  }
  if (placement.source < 0) {
    layout.dst_at = cursor;
    cursor += c.dn + GUARD_LIMBS;
  }
  layout.size = cursor;
  return layout;
}

bool equal(mp_srcptr x, mp_srcptr y, mp_size_t n) { return mpn_diff_lowest(x, y, n) < 0; }

// Writes the dump of a failed run and aborts; what, when not null, says
// what went wrong beyond a wrong result.
[[noreturn]] void fail(const Case &c, Placement placement, const char *what, mp_srcptr res, mp_srcptr ref,
                       mp_size_t size) {
  std::fprintf(stderr, "ERROR in test %d\n", static_cast<int>(c.test));
  std::fprintf(stderr, "Bad result from %s\n", c.routine->name);
  for (int i = 0; i < c.operand_count; i++) {
    const Operand &operand = passed(c, placement, i);
    __zorv_fprintf(stderr, "%s=%Nx\n", c.operands[i].name, operand.limbs, operand.n);
  }
  for (int i = 0; i < c.shown_count; i++) {
    if (i > 0) std::fputs(", ", stderr);
    __zorv_fprintf(stderr, c.shown[i].format, c.shown[i].value);
  }
  if (c.shown_count > 0) std::fputs("\n", stderr);
  if (placement.shared) std::fprintf(stderr, "overlap: %s = %s\n", source(c, 1).name, source(c, 0).name);
  if (placement.source >= 0) {
    std::fprintf(stderr, "overlap: %s = %s", c.routine->dst_name, source(c, placement.source).name);
    if (placement.offset != 0)
      std::fprintf(stderr, " %c %d", placement.offset > 0 ? '+' : '-', static_cast<int>(std::abs(placement.offset)));
    std::fputs("\n", stderr);
  }
  if (what != nullptr) std::fprintf(stderr, "%s\n", what);
  __zorv_fprintf(stderr, "res=%Nx\n", res, size);
  __zorv_fprintf(stderr, "ref=%Nx\n", ref, size);
  std::abort();
}

// One run of the case with the destination placed as given.
void run(const Case &c, Placement placement) {
  const Routine &routine = *c.routine;
  const Layout layout = lay_out(c, placement);
  mp_ptr area = refmpn_malloc_limbs(layout.size);
  refmpn_fill(area, layout.size, CHECK_GUARD);
  Args args = c.args;
  Args ref_args = c.args;  // the operands as the caller gave them
  const int first_source = routine.reads_dst ? 1 : 0;
  for (int i = 0; i < source_count(c); i++) {
    const Operand &operand = passed(c, placement, first_source + i);
    refmpn_copyi(area + layout.src_at[i], operand.limbs, operand.n);
    args.src[i] = area + layout.src_at[i];
    ref_args.src[i] = operand.limbs;
    args.n[i] = ref_args.n[i] = operand.n;
  }
  if (routine.reads_dst && placement.source < 0) refmpn_copyi(area + layout.dst_at, c.operands[0].limbs, c.dn);
  args.dst = area + layout.dst_at;
  mp_ptr before = refmpn_memdup_limbs(area, layout.size);

  const mp_size_t res_size = c.dn + routine.returned;
  mp_ptr res = refmpn_malloc_limbs(res_size);
  routine.library(args, res + c.dn);
  refmpn_copyi(res, args.dst, c.dn);

  // The reference starts from the destination as the routine found it.
  mp_ptr ref = refmpn_memdup_limbs(before + layout.dst_at, c.dn + 1);
  ref_args.dst = ref;
  bool right;
  if (routine.agrees != nullptr) {
    right = routine.agrees(ref_args, res);
    if (!right) routine.reference(ref_args, ref + c.dn);
  } else {
    routine.reference(ref_args, ref + c.dn);
    right = equal(res, ref, res_size);
  }
  if (!right) fail(c, placement, nullptr, res, ref, res_size);

  // Everything but the result, and a source that the routine may
  // overwrite, must be as it was.
  mp_ptr expected = before;
  if (routine.clobbers_src0) refmpn_copyi(expected + layout.src_at[0], args.src[0], args.n[0]);
  refmpn_copyi(expected + layout.dst_at, res, c.dn);
  if (!equal(area, expected, layout.size)) fail(c, placement, "wrote outside its result", area, expected, layout.size);

  refmpn_free_limbs(area);
  refmpn_free_limbs(before);
  refmpn_free_limbs(res);
  refmpn_free_limbs(ref);
}

void check(const Case &c, std::initializer_list<Placement> placements) {
  for (const Placement placement : placements) run(c, placement);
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
void check_pair(const Routine &routine, int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", s1, n}, {"s2", s2, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  check({&routine, test, operands, 2, n, {}, shown, 1}, {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON});
}

// The vector and limb of add_1 and sub_1, rp on the vector.
void check_vector_and_limb(const Routine &routine, int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"s1", s1, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"s2 = %Mx", s2}};
  check({&routine, test, operands, 1, n, {.limb = {s2, 0}}, shown, 2}, {APART, {0, 0}});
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
void check_shift(const Routine &routine, int direction, int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt,
                 mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(cnt >= 1 && cnt <= 63);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", sp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"cnt = %Mu", cnt}};
  check({&routine, test, operands, 1, n, {.cnt = cnt}, shown, 2}, {APART, {0, 0}, {0, direction * distance}});
}

// ---- Comparisons ----

// A sign as a limb: 1, 0, or 2^64 - 1 for a negative one.
mp_limb_t sign_limb(int value) { return static_cast<mp_limb_t>(static_cast<int64_t>((value > 0) - (value < 0))); }

constexpr Routine CMP = {
    .name = "cmp",
    .library = [](const Args &a, mp_ptr r) { *r = sign_limb(__zorvn_cmp(a.src[0], a.src[1], a.n[0])); },
    .reference = [](const Args &a, mp_ptr r) { *r = sign_limb(refmpn_cmp_allowzero(a.src[0], a.src[1], a.n[0])); }};
constexpr Routine ZERO_P = {.name = "zero_p",
                            .library = [](const Args &a, mp_ptr r) { *r = __zorvn_zero_p(a.src[0], a.n[0]) != 0; },
                            .reference = [](const Args &a, mp_ptr r) { *r = refmpn_zero_p(a.src[0], a.n[0]) != 0; }};

// ---- Division ----

constexpr Routine MOD_1 = {
    .name = "mod_1",
    .library = [](const Args &a, mp_ptr r) { *r = __zorvn_mod_1(a.src[0], a.n[0], a.limb[0]); },
    .reference = [](const Args &a, mp_ptr r) { *r = refmpn_mod_1(a.src[0], a.n[0], a.limb[0]); }};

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

void check_toom(const Routine &routine, int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"ap", ap, n}, {"bp", bp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  check({&routine, test, operands, 2, 2 * n, {}, shown, 1}, {APART, SHARED_APART});
}

}  // namespace

void check_add_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { check_pair(ADD_N, test, s1, s2, n); }
void check_sub_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { check_pair(SUB_N, test, s1, s2, n); }

void check_add_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  check_vector_and_limb(ADD_1, test, s1, n, s2);
}
void check_sub_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  check_vector_and_limb(SUB_1, test, s1, n, s2);
}

void check_mul_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t u, mp_size_t distance) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"ap", ap, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"u = %Mx", u}};
  check({&MUL_1, test, operands, 1, n, {.limb = {u, 0}}, shown, 2}, {APART, {0, 0}, {0, -distance}});
}

void check_addmul_1(int32_t test, mp_srcptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  const Operand operands[] = {{"rp", rp, n}, {"bp", bp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"v = %Mx", v}};
  check({&ADDMUL_1, test, operands, 2, n, {.limb = {v, 0}}, shown, 2}, {APART, {0, 0}});
}

void check_addaddmul_1msb0(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  CHECK_REQUIRE(n >= 1);
  CHECK_REQUIRE((u | v) >> 63 == 0);
  const Operand operands[] = {{"op1", ap, n}, {"op2", bp, n}};
  const Param shown[] = {{"u = %Mx", u}, {"v = %Mx", v}};
  check({&ADDADDMUL_1MSB0, test, operands, 2, n, {.limb = {u, v}}, shown, 2},
        {APART, {0, 0}, {1, 0}, SHARED_APART, SHARED_ON});
}

void check_lshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  check_shift(LSHIFT, +1, test, sp, n, cnt, distance);
}
void check_rshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  check_shift(RSHIFT, -1, test, sp, n, cnt, distance);
}

void check_cmp(int32_t test, mp_srcptr x, mp_srcptr y, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"x", x, n}, {"y", y, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  check({&CMP, test, operands, 2, 0, {}, shown, 1}, {APART, SHARED_APART});
}

void check_zero_p(int32_t test, mp_srcptr p, mp_size_t n) {
  CHECK_REQUIRE(n >= 0);
  const Operand operands[] = {{"p", p, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  check({&ZERO_P, test, operands, 1, 0, {}, shown, 1}, {APART});
}

void check_copyi(int32_t test, mp_srcptr sp, mp_size_t n, mp_size_t distance) {
  CHECK_REQUIRE(n >= 0);
  CHECK_REQUIRE(distance >= 1 && distance <= std::max(n, mp_size_t{1}));
  const Operand operands[] = {{"sp", sp, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}};
  check({&COPYI, test, operands, 1, n, {}, shown, 1}, {APART, {0, 0}, {0, -distance}});
}

void check_mod_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t d) {
  CHECK_REQUIRE(n >= 0);
  CHECK_REQUIRE(d != 0);
  const Operand operands[] = {{"ap", ap, n}};
  const Param shown[] = {{"n = %Mu", static_cast<mp_limb_t>(n)}, {"d = %Mx", d}};
  check({&MOD_1, test, operands, 1, 0, {.limb = {d, 0}}, shown, 2}, {APART});
}

void check_sbpi1_bdiv_q(int32_t test, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn) {
  CHECK_REQUIRE(nn >= 0);
  CHECK_REQUIRE(dn >= 1);
  CHECK_REQUIRE(dp[0] % 2 == 1);
  const mp_limb_t dinv = negated_inverse(dp[0]);
  const Operand operands[] = {{"np", np, nn}, {"dp", dp, dn}};
  const Param shown[] = {
      {"nn = %Mu", static_cast<mp_limb_t>(nn)}, {"dn = %Mu", static_cast<mp_limb_t>(dn)}, {"dinv = %Mx", dinv}};
  check({&SBPI1_BDIV_Q, test, operands, 2, nn, {.limb = {dinv, 0}}, shown, 3}, {APART, {0, 0}});
}

void check_toom22_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  check_toom(TOOM22_MUL, test, ap, bp, n);
}
void check_toom33_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  check_toom(TOOM33_MUL, test, ap, bp, n);
}
void check_toom44_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  check_toom(TOOM44_MUL, test, ap, bp, n);
}
void check_toom6h_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) {
  check_toom(TOOM6H_MUL, test, ap, bp, n);
}
