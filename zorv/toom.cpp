// Products of two limb vectors of equal length: Karatsuba and Toom-Cook
// splittings into 3, 4 and 6 pieces, above the schoolbook base case of
// zorv/basecase.cpp.  Every method multiplies its pieces through mul_n,
// which picks the method for the piece size, so a large product recurses
// down to the base case.
//
// The Toom-Cook methods split each operand into K pieces of s limbs (the top
// piece may be shorter), evaluate the two piece polynomials at 0 and at K - 1
// pairs of opposite points ±x, multiply pointwise, and interpolate the 2K - 1
// coefficients of the product polynomial.  With a pair of points, half the
// sum and half the difference of the two pointwise products separate the even
// and the odd coefficients, and both halves satisfy the same small linear
// system in y = x², which a fixed sequence of exact operations solves.  The
// points are 1, 2 and 4 and the reciprocals 1/2 and 1/4; a reciprocal point
// 1/x is evaluated scaled by x^(K-1) so that everything stays integral.
//
// Interpolation works on two's complement vectors of a fixed length L modulo
// B^L: intermediate values may be negative, but every one is far below B^L / 2
// in magnitude, and the final coefficients are the nonnegative products.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "internal.h"
#include "tuning.h"

namespace {

using zorv::u128;

// mul_n uses Karatsuba and the 6-way splitting from the sizes of tuning.h.
// The 3- and 4-way splittings are no faster than the better of these two by
// more than a few percent at any size (bench/tune measures that too), so
// mul_n does not use them; they serve the exported routines of their names.
using zorv::KARATSUBA_THRESHOLD;
using zorv::TOOM6_THRESHOLD;

// ---- Linear helpers ----

// {rp, rn} += {ap, an} for an <= rn; returns the carry out of rp[rn - 1].
mp_limb_t add_into(mp_ptr rp, mp_size_t rn, mp_srcptr ap, mp_size_t an) {
  const mp_limb_t carry = zorv::add_n(rp, rp, ap, an);
  return zorv::add_1(rp + an, rp + an, rn - an, carry);
}

// {rp, rn} -= {ap, an} for an <= rn; returns the borrow out of rp[rn - 1].
mp_limb_t sub_from(mp_ptr rp, mp_size_t rn, mp_srcptr ap, mp_size_t an) {
  const mp_limb_t borrow = zorv::sub_n(rp, rp, ap, an);
  return zorv::sub_1(rp + an, rp + an, rn - an, borrow);
}

// {rp, an} = |{ap, an} - {bp, bn}| for bn <= an; returns 1 when the
// difference is negative.
int abs_diff(mp_ptr rp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn) {
  bool a_longer = false;
  for (mp_size_t i = bn; i < an; i++) a_longer |= ap[i] != 0;
  if (a_longer || zorv::cmp(ap, bp, bn) >= 0) {
    const mp_limb_t borrow = zorv::sub_n(rp, ap, bp, bn);
    zorv::sub_1(rp + bn, ap + bn, an - bn, borrow);
    return 0;
  }
  zorv::sub_n(rp, bp, ap, bn);  // the high limbs of a are zero here
  for (mp_size_t i = bn; i < an; i++) rp[i] = 0;
  return 1;
}

// {rp, rn} -= {ap, an}·c modulo B^rn, for an <= rn.
void submul_small(mp_ptr rp, mp_size_t rn, mp_srcptr ap, mp_size_t an, mp_limb_t c) {
  const mp_limb_t borrow = zorv::submul_1(rp, ap, an, c);
  zorv::sub_1(rp + an, rp + an, rn - an, borrow);
}

// (x, y) = (x + y, x - y) on two vectors of n limbs, modulo B^n, as x - y
// and then 2x - (x - y): three passes of the fast linear routines take less
// time than one loop that keeps two carry chains.
void sum_and_diff(mp_ptr xp, mp_ptr yp, mp_size_t n) {
  zorv::sub_n(yp, xp, yp, n);
  zorv::lshift(xp, xp, n, 1);
  zorv::sub_n(xp, xp, yp, n);
}

// Arithmetic right shift of the two's complement {rp, n} by 1 to 63 bits:
// the logical shift, with the sign copied into the top limb's vacated bits.
void shift_right_signed(mp_ptr rp, mp_size_t n, unsigned cnt) {
  const mp_limb_t top = rp[n - 1];
  zorv::rshift(rp, rp, n, cnt);
  rp[n - 1] = static_cast<mp_limb_t>(static_cast<int64_t>(top) >> cnt);
}

// Inverse of an odd limb modulo B: each Newton step doubles the correct low
// bits, starting from d itself, which is its own inverse modulo 8.
constexpr mp_limb_t binvert_limb(mp_limb_t d) {
  mp_limb_t inv = d;
  for (int i = 0; i < 5; i++) inv *= 2 - d * inv;
  return inv;
}

// Each {v[j], n} = {v[j], n} / d[j] modulo B^n for odd d[j]: the exact
// quotients when d[j] divides the two's complement values and the quotients
// fit.  Each vector's carry chain runs through two multiplications a limb;
// the chains are independent and interleaved, so that count of them take
// little more time than one.
template <int count>
void divexact_odd(mp_ptr const (&v)[count], mp_size_t n, const mp_limb_t (&d)[count]) {
  mp_limb_t inv[count], carry[count];
  for (int j = 0; j < count; j++) {
    inv[j] = binvert_limb(d[j]);
    carry[j] = 0;
  }
  for (mp_size_t i = 0; i < n; i++) {
    for (int j = 0; j < count; j++) {
      const mp_limb_t x = v[j][i], quotient = (x - carry[j]) * inv[j];
      v[j][i] = quotient;
      carry[j] = static_cast<mp_limb_t>((static_cast<u128>(quotient) * d[j]) >> 64) + (x < carry[j]);
    }
  }
}

// ---- Methods ----

// A multiplication method: the number of pieces it splits each operand into,
// the scratch it needs for operands of n limbs, the routine, and for the
// Toom-Cook splittings their evaluation points and interpolation.  mul_n
// picks one by the operand size; the exported routines name theirs.
struct Method;
using Itch = mp_size_t (*)(const Method &method, mp_size_t n);
using Multiply = void (*)(const Method &method, mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_ptr tp);

// An evaluation point x = 2^log2x, or its reciprocal.
struct Point {
  unsigned log2x;
  bool reciprocal;
};

// Solves the two systems of K - 1 equations, one for the even and one for
// the odd coefficients, in place.  e[j] holds the value at point j of the
// scheme; afterwards e[i] points to the i-th unknown.  The two systems take
// the same steps; exact divisions run on both at once, and on two unknowns
// at once where they can, since each alone is bound by the latency of its
// carry chain.
using Solver = void (*)(mp_ptr *even, mp_ptr *odd, mp_size_t n);

struct Method {
  int pieces;
  Itch itch;
  Multiply multiply;
  const Point *points;  // pieces - 1 of them; Toom-Cook only
  Solver solve;         // Toom-Cook only
};

const Method &method_for(mp_size_t n);

// Scratch limbs that mul_n needs for size n.
mp_size_t mul_itch(mp_size_t n) {
  const Method &method = method_for(n);
  return method.itch(method, n);
}

// {rp, 2n} = {ap, n}·{bp, n} by the method for the size, with scratch of
// mul_itch(n) limbs at tp.
void mul_n(mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_ptr tp) {
  const Method &method = method_for(n);
  method.multiply(method, rp, ap, bp, n, tp);
}

mp_size_t no_itch(const Method &, mp_size_t) { return 0; }

void basecase(const Method &, mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_ptr) {
  zorv::mul_basecase(rp, ap, bp, n);
}

// ---- Karatsuba ----

// The low half has s = ceil(n/2) limbs, the high half n - s.  The middle
// coefficient a0·b1 + a1·b0 is z0 + z2 - (a0 - a1)·(b0 - b1).
//
// Scratch, in this order: |a0 - a1|·|b0 - b1| (2s limbs); |a0 - a1| and
// |b0 - b1| (s limbs each), whose room then holds the middle coefficient of
// 2s + 1 limbs; then the scratch of the three half-size products.
constexpr mp_size_t karatsuba_own_scratch(mp_size_t s) { return 4 * s + 1; }

mp_size_t karatsuba_itch(const Method &, mp_size_t n) {
  const mp_size_t s = n - n / 2, h = n / 2;
  return karatsuba_own_scratch(s) + std::max(mul_itch(s), mul_itch(h));
}

void karatsuba(const Method &, mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_ptr tp) {
  const mp_size_t s = n - n / 2, h = n / 2;
  mp_ptr zm = tp;
  mp_ptr da = tp + 2 * s;
  mp_ptr db = tp + 3 * s;
  mp_ptr next = tp + karatsuba_own_scratch(s);

  const int negative = abs_diff(da, ap, s, ap + s, h) ^ abs_diff(db, bp, s, bp + s, h);
  mul_n(zm, da, db, s, next);
  mul_n(rp, ap, bp, s, next);                  // z0
  mul_n(rp + 2 * s, ap + s, bp + s, h, next);  // z2

  mp_ptr middle = da;  // z0 + z2, then the middle coefficient
  mp_limb_t carry = zorv::add_n(middle, rp, rp + 2 * s, 2 * h);
  for (mp_size_t i = 2 * h; i < 2 * s; i++) {
    middle[i] = rp[i] + carry;
    carry = middle[i] < carry;
  }
  middle[2 * s] = carry;
  if (negative) {
    add_into(middle, 2 * s + 1, zm, 2 * s);
  } else {
    sub_from(middle, 2 * s + 1, zm, 2 * s);
  }
  // The middle coefficient is below B^(n + 1); limbs past the product are 0.
  const mp_size_t room = 2 * n - s;
  add_into(rp + s, room, middle, 2 * s + 1 < room ? 2 * s + 1 : room);
}

// ---- Toom-Cook with pairs of opposite points ----

// Three pieces, points ±1 and ±2: u0 + u1 = e0 and u0 + 4·u1 = e1.
void solve3(mp_ptr *even, mp_ptr *odd, mp_size_t n) {
  for (mp_ptr *e : {even, odd}) zorv::sub_n(e[1], e[1], e[0], n);
  divexact_odd<2>({even[1], odd[1]}, n, {3, 3});                   // u1
  for (mp_ptr *e : {even, odd}) zorv::sub_n(e[0], e[0], e[1], n);  // u0
}

// Four pieces, points ±1, ±2 and ±1/2: with p = u0 + u2 and m = u2 - u0,
// e0 = p + u1, e1 + e2 = 17·p + 8·u1 and e1 - e2 = 15·m.
void solve4(mp_ptr *even, mp_ptr *odd, mp_size_t n) {
  for (mp_ptr *e : {even, odd}) {
    sum_and_diff(e[1], e[2], n);
    submul_small(e[1], n, e[0], n, 8);
  }
  divexact_odd<4>({even[1], odd[1], even[2], odd[2]}, n, {9, 9, 15, 15});  // p, m
  for (mp_ptr *e : {even, odd}) {
    mp_ptr e0 = e[0], e1 = e[1], e2 = e[2];
    zorv::sub_n(e0, e0, e1, n);  // u1
    sum_and_diff(e1, e2, n);     // 2·u2, 2·u0
    shift_right_signed(e1, n, 1);
    shift_right_signed(e2, n, 1);
    e[0] = e2;
    e[1] = e0;
    e[2] = e1;
  }
}

// Six pieces, points ±1, ±2, ±4, ±1/2 and ±1/4.  With p = u0 + u4,
// q = u1 + u3, m = u4 - u0 and w = u3 - u1, the sums and differences of the
// forward and reciprocal values at 2 and at 4 are
//   S = 257·p + 68·q + 32·u2,         D = 255·m + 60·w,
//   S' = 65537·p + 4112·q + 512·u2,   D' = 65535·m + 4080·w,
// and e0 = p + q + u2.  Then D' - 68·D = 48195·m, and with S - 32·e0 =
// 225·p + 36·q, (S' - 512·e0) - 100·(S - 32·e0) = 42525·p.
void solve6(mp_ptr *even, mp_ptr *odd, mp_size_t n) {
  for (mp_ptr *e : {even, odd}) {
    sum_and_diff(e[1], e[3], n);  // S, D
    sum_and_diff(e[2], e[4], n);  // S', D'
    submul_small(e[4], n, e[3], n, 68);
    submul_small(e[1], n, e[0], n, 32);
    submul_small(e[2], n, e[0], n, 512);
    submul_small(e[2], n, e[1], n, 100);
  }
  divexact_odd<4>({even[4], odd[4], even[2], odd[2]}, n, {48195, 48195, 42525, 42525});  // m, p
  for (mp_ptr *e : {even, odd}) {
    submul_small(e[3], n, e[4], n, 255);  // 60·w
    shift_right_signed(e[3], n, 2);
    submul_small(e[1], n, e[2], n, 225);  // 36·q
    shift_right_signed(e[1], n, 2);
  }
  divexact_odd<4>({even[3], odd[3], even[1], odd[1]}, n, {15, 15, 9, 9});  // w, q
  for (mp_ptr *e : {even, odd}) {
    mp_ptr e0 = e[0], e1 = e[1], e2 = e[2], e3 = e[3], e4 = e[4];
    zorv::sub_n(e0, e0, e2, n);
    zorv::sub_n(e0, e0, e1, n);  // u2
    sum_and_diff(e2, e4, n);     // 2·u4, 2·u0
    sum_and_diff(e1, e3, n);     // 2·u3, 2·u1
    for (mp_ptr v : {e1, e2, e3, e4}) shift_right_signed(v, n, 1);
    e[0] = e4;
    e[1] = e3;
    e[2] = e0;
    e[3] = e1;
    e[4] = e2;
  }
}

constexpr Point POINTS3[] = {{0, false}, {1, false}};
constexpr Point POINTS4[] = {{0, false}, {1, false}, {1, true}};
constexpr Point POINTS6[] = {{0, false}, {1, false}, {2, false}, {1, true}, {2, true}};
constexpr int MAX_PIECES = 6;

// Piece length for k pieces; the top piece gets n - (k - 1)·s limbs, which is
// at least 1 whenever n > (k - 1)².
constexpr mp_size_t piece_size(mp_size_t n, int pieces) { return (n + pieces - 1) / pieces; }
constexpr bool toom_fits(mp_size_t n, int pieces) { return n > (pieces - 1) * (pieces - 1); }

#ifndef ZORV_TUNE
static_assert(toom_fits(KARATSUBA_THRESHOLD, 2) && toom_fits(TOOM6_THRESHOLD, 6));
#endif

// {vp, s + 1} = the sum of count pieces of s limbs, each times its own power
// of two, accumulated column by column.  (A multiplication by the power is
// cheaper here than a 128-bit shift by a variable count.)
template <int count>
void sum_scaled_columns(mp_ptr vp, mp_size_t s, const mp_srcptr *pieces, const mp_limb_t *scales) {
  u128 acc = 0;
  for (mp_size_t i = 0; i < s; i++) {
    for (int j = 0; j < count; j++) acc += static_cast<u128>(pieces[j][i]) * scales[j];
    vp[i] = static_cast<mp_limb_t>(acc);
    acc >>= 64;
  }
  vp[s] = static_cast<mp_limb_t>(acc);
}

// {vp, s + 1} = the sum of the pieces of one parity, each times the power of
// x that the point gives it (x^i, or x^(K-1-i) for a reciprocal point).  The
// pieces are all s limbs long (the caller pads the top one); the sum stays
// below 2^11·B^s.
void evaluate_parity(mp_ptr vp, const mp_srcptr *pieces, int count, mp_size_t s, Point point, int parity) {
  const int last = count - 1;
  mp_srcptr chosen[MAX_PIECES / 2];
  mp_limb_t scales[MAX_PIECES / 2];
  int chosen_count = 0;
  for (int i = parity; i <= last; i += 2) {
    chosen[chosen_count] = pieces[i];
    scales[chosen_count++] = mp_limb_t{1} << (point.log2x * static_cast<unsigned>(point.reciprocal ? last - i : i));
  }
  if (point.log2x == 0 && chosen_count >= 2) {  // at ±1 the plain sum, through add_n
    mp_limb_t carry = zorv::add_n(vp, chosen[0], chosen[1], s);
    if (chosen_count == 3) carry += zorv::add_n(vp, vp, chosen[2], s);
    vp[s] = carry;
    return;
  }
  switch (chosen_count) {
    case 1: sum_scaled_columns<1>(vp, s, chosen, scales); break;
    case 2: sum_scaled_columns<2>(vp, s, chosen, scales); break;
    default: sum_scaled_columns<3>(vp, s, chosen, scales); break;
  }
}

// {plus, s + 1} = A(x) and {minus, s + 1} = |A(-x)| at a point; returns 1
// when A(-x) is negative.  tp has s + 1 limbs.
int evaluate_pair(mp_ptr plus, mp_ptr minus, const mp_srcptr *pieces, int count, mp_size_t s, Point point, mp_ptr tp) {
  const mp_size_t m = s + 1;
  evaluate_parity(plus, pieces, count, s, point, 0);
  evaluate_parity(tp, pieces, count, s, point, 1);
  const int negative = abs_diff(minus, plus, m, tp, m);
  zorv::add_n(plus, plus, tp, m);
  return negative;
}

// pieces[i] = the i-th piece of s limbs of {ap, n}; the top piece is copied
// zero-padded to s limbs at pad.
void split_pieces(mp_srcptr *pieces, mp_srcptr ap, mp_size_t s, mp_size_t top, int count, mp_ptr pad) {
  for (int i = 0; i + 1 < count; i++) pieces[i] = ap + i * s;
  mp_srcptr top_piece = ap + (count - 1) * s;
  for (mp_size_t i = 0; i < s; i++) pad[i] = i < top ? top_piece[i] : 0;
  pieces[count - 1] = pad;
}

// Where one Toom-Cook step keeps its vectors in its scratch, as limb
// offsets: the even and odd pointwise products of each pair of points (len =
// 2m limbs each, m = s + 1), the evaluated operands A(x), |A(-x)|, B(x),
// |B(-x)| and a temporary (m limbs each), the zero-padded top pieces of a
// and b (s limbs each), and from next on the scratch of the pointwise
// products.
struct ToomLayout {
  mp_size_t a_plus, a_minus, b_plus, b_minus, eval_tmp, a_pad, b_pad, next;
};

constexpr ToomLayout toom_layout(int pieces, mp_size_t s) {
  const mp_size_t m = s + 1, len = 2 * m;
  ToomLayout layout{};
  layout.a_plus = 2 * (pieces - 1) * len;
  layout.a_minus = layout.a_plus + m;
  layout.b_plus = layout.a_minus + m;
  layout.b_minus = layout.b_plus + m;
  layout.eval_tmp = layout.b_minus + m;
  layout.a_pad = layout.eval_tmp + m;
  layout.b_pad = layout.a_pad + s;
  layout.next = layout.b_pad + s;
  return layout;
}

mp_size_t toom_itch(const Method &method, mp_size_t n) {
  const mp_size_t s = piece_size(n, method.pieces);
  return toom_layout(method.pieces, s).next + std::max(mul_itch(s + 1), mul_itch(s));
}

void toom(const Method &method, mp_ptr rp, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_ptr tp) {
  const int pieces = method.pieces, pairs = pieces - 1;
  const mp_size_t s = piece_size(n, pieces), top = n - pairs * s;
  const mp_size_t m = s + 1;    // evaluated operands
  const mp_size_t len = 2 * m;  // pointwise products and interpolation
  const ToomLayout layout = toom_layout(pieces, s);
  mp_ptr even[MAX_PIECES], odd[MAX_PIECES];
  for (int j = 0; j < pairs; j++) {
    even[j] = tp + 2 * j * len;
    odd[j] = even[j] + len;
  }
  mp_ptr a_plus = tp + layout.a_plus, a_minus = tp + layout.a_minus;
  mp_ptr b_plus = tp + layout.b_plus, b_minus = tp + layout.b_minus;
  mp_ptr eval_tmp = tp + layout.eval_tmp, a_pad = tp + layout.a_pad, b_pad = tp + layout.b_pad;
  mp_ptr next = tp + layout.next;
  mp_srcptr a_pieces[MAX_PIECES], b_pieces[MAX_PIECES];
  split_pieces(a_pieces, ap, s, top, pieces, a_pad);
  split_pieces(b_pieces, bp, s, top, pieces, b_pad);

  // Pointwise products: even[j] = P(x) + P(-x) and odd[j] = P(x) - P(-x).
  for (int j = 0; j < pairs; j++) {
    const Point point = method.points[j];
    const int negative = evaluate_pair(a_plus, a_minus, a_pieces, pieces, s, point, eval_tmp) ^
                         evaluate_pair(b_plus, b_minus, b_pieces, pieces, s, point, eval_tmp);
    mul_n(even[j], a_plus, b_plus, m, next);
    mul_n(odd[j], a_minus, b_minus, m, next);
    sum_and_diff(even[j], odd[j], len);
    if (negative) {
      mp_ptr swap = even[j];
      even[j] = odd[j];
      odd[j] = swap;
    }
  }
  mul_n(rp, ap, bp, s, next);  // c0

  // Reduce to the systems in y = x².  With K pieces, the even part at x is
  // c0 + c2·x² + ... and at a reciprocal point (scaled by x^(2K-2)) it is
  // c0·x^(2K-2) + c2·x^(2K-4) + ...; the odd part carries one more factor x.
  for (int j = 0; j < pairs; j++) {
    const Point point = method.points[j];
    const unsigned c0_shift = point.reciprocal ? (2 * pieces - 2) * point.log2x + 1 : 1;
    submul_small(even[j], len, rp, 2 * s, mp_limb_t{1} << c0_shift);
    shift_right_signed(even[j], len, point.reciprocal ? 1 : 2 * point.log2x + 1);
    shift_right_signed(odd[j], len, point.log2x + 1);
  }
  method.solve(even, odd, len);  // c2, c4, ..., c(2K-2) and c1, c3, ..., c(2K-3)

  // Each coefficient is below K·B^(2s) < B^(2s + 1); the sum is the product,
  // so limbs past 2n are 0.
  for (mp_size_t i = 2 * s; i < 2 * n; i++) rp[i] = 0;
  for (int j = 1; j <= 2 * pairs; j++) {
    mp_srcptr coefficient = j % 2 == 0 ? even[j / 2 - 1] : odd[j / 2];
    const mp_size_t room = 2 * n - j * s;
    add_into(rp + j * s, room, coefficient, 2 * s + 1 < room ? 2 * s + 1 : room);
  }
}

// ---- The methods ----

constexpr Method BASECASE = {1, no_itch, basecase, nullptr, nullptr};
constexpr Method KARATSUBA = {2, karatsuba_itch, karatsuba, nullptr, nullptr};
constexpr Method TOOM3 = {3, toom_itch, toom, POINTS3, solve3};
constexpr Method TOOM4 = {4, toom_itch, toom, POINTS4, solve4};
constexpr Method TOOM6 = {6, toom_itch, toom, POINTS6, solve6};

const Method &method_for(mp_size_t n) {
  if (n < KARATSUBA_THRESHOLD) return BASECASE;
  if (n < TOOM6_THRESHOLD) return KARATSUBA;
  return TOOM6;
}

// Scratch of up to this many limbs (8 KiB) comes from the stack: short
// products would otherwise spend a good part of their time in malloc.
constexpr mp_size_t STACK_SCRATCH_LIMBS = 1024;

// The exported routines: one step of the named method (when the operands are
// long enough to split), then mul_n for the pieces.  The scratch that callers
// pass is not used: the recursion takes its own, from the stack when it is
// short and from the heap otherwise.
void top_level(const Method &named, mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn) {
  ZORV_ASSERT(an == bn);
  ZORV_ASSERT(an >= 0);
  const mp_size_t n = an;
  if (n == 0) return;
  const Method &method = toom_fits(n, named.pieces) ? named : method_for(n);
  const mp_size_t itch = method.itch(method, n);
  if (itch <= STACK_SCRATCH_LIMBS) {
    mp_limb_t scratch[STACK_SCRATCH_LIMBS];
    method.multiply(method, pp, ap, bp, n, scratch);
    return;
  }
  mp_ptr tp = static_cast<mp_ptr>(zorv::heap_allocate(static_cast<size_t>(itch) * sizeof(mp_limb_t)));
  method.multiply(method, pp, ap, bp, n, tp);
  std::free(tp);
}

}  // namespace

void zorv::toom22_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr) {
  top_level(KARATSUBA, pp, ap, an, bp, bn);
}

void zorv::toom33_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr) {
  top_level(TOOM3, pp, ap, an, bp, bn);
}

void zorv::toom44_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr) {
  top_level(TOOM4, pp, ap, an, bp, bn);
}

void zorv::toom6h_mul(mp_ptr pp, mp_srcptr ap, mp_size_t an, mp_srcptr bp, mp_size_t bn, mp_ptr) {
  top_level(TOOM6, pp, ap, an, bp, bn);
}

ZORV_EXPORT(__zorvn_toom22_mul, toom22_mul);
ZORV_EXPORT(__zorvn_toom33_mul, toom33_mul);
ZORV_EXPORT(__zorvn_toom44_mul, toom44_mul);
ZORV_EXPORT(__zorvn_toom6h_mul, toom6h_mul);
