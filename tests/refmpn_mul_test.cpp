// The reference multi-limb products against schoolbook products on 128-bit
// arithmetic, across the sizes where refmpn_mul changes method, and the
// chunk checks of refmpn_mul against a library whose Toom products are wrong.
#include <gtest/gtest.h>

#include <random>

#include "refmpn/refmpn.h"
#include "tests/oracle.h"
#include "tests/toom_fault.h"

namespace {

using oracle::with_guard;

// {w, un + vn} from refmpn_mul, with a guard limb above the product.
Limbs reference_product(const Limbs &u, const Limbs &v) {
  Limbs w(u.size() + v.size() + 1, GUARD);
  refmpn_mul(w.data(), u.data(), static_cast<mp_size_t>(u.size()), v.data(), static_cast<mp_size_t>(v.size()));
  return w;
}

// Shapes on both sides of every method change, several chunks with a short
// last one, nested chunking in the short product, and a shorter first operand.
TEST(RefmpnMul, EveryMethodAgainstSchoolbook) {
  const struct {
    mp_size_t un, vn;
  } shapes[] = {
      {1, 1},
      {5, 3},
      {9, 1},
      {8, 8},
      {MUL_TOOM22_THRESHOLD - 1, MUL_TOOM22_THRESHOLD - 1},
      {MUL_TOOM22_THRESHOLD, MUL_TOOM22_THRESHOLD},
      {250, MUL_TOOM22_THRESHOLD - 1},
      {250, MUL_TOOM22_THRESHOLD},
      {MUL_TOOM33_THRESHOLD - 1, MUL_TOOM33_THRESHOLD - 1},
      {MUL_TOOM33_THRESHOLD, MUL_TOOM33_THRESHOLD},
      {MUL_TOOM44_THRESHOLD - 1, MUL_TOOM44_THRESHOLD - 1},
      {MUL_TOOM44_THRESHOLD, MUL_TOOM44_THRESHOLD},
      {450, 200},
      {1000, MUL_TOOM44_THRESHOLD},
      {50, 200},
      {200, 200},
  };
  std::mt19937_64 gen(91);
  for (const auto &shape : shapes) {
    SCOPED_TRACE(testing::Message() << "un " << shape.un << " vn " << shape.vn);
    const Limbs u = oracle::random_limbs(gen, shape.un), v = oracle::random_limbs(gen, shape.vn);
    EXPECT_EQ(reference_product(u, v), with_guard(oracle::mul(u, v)));
  }
}

TEST(RefmpnMul, LargestThresholdAgainstSchoolbook) {
  std::mt19937_64 gen(92);
  for (mp_size_t n : {MUL_TOOM6H_THRESHOLD - 1, MUL_TOOM6H_THRESHOLD}) {
    SCOPED_TRACE(testing::Message() << "n " << n);
    const Limbs u = oracle::uniform_limbs(gen, n), v = oracle::uniform_limbs(gen, n);
    EXPECT_EQ(reference_product(u, v), with_guard(oracle::mul(u, v)));
  }
}

TEST(RefmpnMul, EmptyOperands) {
  // vn = 0 zeroes un limbs and reads neither operand.
  Limbs w(4, GUARD);
  refmpn_mul(w.data(), nullptr, 3, nullptr, 0);
  EXPECT_EQ(w, (Limbs{0, 0, 0, GUARD}));
  refmpn_mul(w.data(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(w, (Limbs{0, 0, 0, GUARD}));
  // A shorter first operand of no limbs against a long second one.
  const Limbs v(200, ONES);
  Limbs long_w(201, GUARD);
  refmpn_mul(long_w.data(), nullptr, 0, v.data(), 200);
  EXPECT_EQ(long_w, with_guard(Limbs(200, 0)));
}

// The fixed forms built on refmpn_mul, on both sides of the first threshold.
TEST(RefmpnMul, EqualLengthSquareAndLowHalfForms) {
  std::mt19937_64 gen(93);
  for (mp_size_t n : {1, 3, 120}) {
    SCOPED_TRACE(testing::Message() << "n " << n);
    const Limbs u = oracle::random_limbs(gen, n), v = oracle::random_limbs(gen, n);
    const Limbs uv = oracle::mul(u, v), uu = oracle::mul(u, u);
    Limbs w(2 * n + 1, GUARD);
    refmpn_mul_n(w.data(), u.data(), v.data(), n);
    EXPECT_EQ(w, with_guard(uv));
    refmpn_sqr(w.data(), u.data(), n);
    EXPECT_EQ(w, with_guard(uu));
    Limbs low(n + 1, GUARD);
    refmpn_mullo_n(low.data(), u.data(), v.data(), n);
    EXPECT_EQ(low, with_guard(oracle::low(uv, n)));
    refmpn_sqrlo(low.data(), u.data(), n);
    EXPECT_EQ(low, with_guard(oracle::low(uu, n)));
    // The low half may be written over an operand.
    Limbs in_place = u;
    refmpn_mullo_n(in_place.data(), in_place.data(), v.data(), n);
    EXPECT_EQ(in_place, oracle::low(uv, n));
  }
  const Limbs ones{ONES};
  Limbs low{GUARD, GUARD};
  refmpn_mullo_n(low.data(), ones.data(), ones.data(), 1);
  EXPECT_EQ(low, (Limbs{1, GUARD}));
  refmpn_mullo_n(low.data(), nullptr, nullptr, 0);
  EXPECT_EQ(low, (Limbs{1, GUARD}));
}

TEST(RefmpnMul, AnySizesInEitherOrder) {
  const struct { mp_size_t usize, vsize; } shapes[] = {{0, 0}, {0, 3}, {3, 0}, {2, 5}, {5, 2}, {4, 4}, {130, 7}};
  std::mt19937_64 gen(94);
  for (const auto &shape : shapes) {
    SCOPED_TRACE(testing::Message() << "usize " << shape.usize << " vsize " << shape.vsize);
    const Limbs u = oracle::random_limbs(gen, shape.usize), v = oracle::random_limbs(gen, shape.vsize);
    Limbs w(u.size() + v.size() + 1, GUARD);
    refmpn_mul_any(w.data(), u.data(), shape.usize, v.data(), shape.vsize);
    EXPECT_EQ(w, with_guard(oracle::mul(u, v)));
  }
}

// The middle product by columns: every partial product up[j]·vp[i] with
// vn - 1 <= i + j <= un - 1 added at limb i + j - (vn - 1).
Limbs middle_product(const Limbs &u, const Limbs &v) {
  const size_t un = u.size(), vn = v.size();
  Limbs out(un - vn + 3, 0);
  for (size_t i = 0; i < vn; i++) {
    for (size_t j = vn - 1 - i; j + i <= un - 1; j++) {
      u128 carry = u128{u[j]} * v[i];
      for (size_t k = i + j - (vn - 1); carry != 0; k++) {
        carry += out[k];
        out[k] = static_cast<mp_limb_t>(carry);
        carry >>= 64;
      }
    }
  }
  return out;
}

TEST(RefmpnMulmid, AllFormsAgainstColumnSums) {
  std::mt19937_64 gen(95);
  for (mp_size_t un = 1; un <= 7; un++) {
    for (mp_size_t vn = 1; vn <= un; vn++) {
      SCOPED_TRACE(testing::Message() << "un " << un << " vn " << vn);
      const Limbs u = oracle::random_limbs(gen, un), v = oracle::random_limbs(gen, vn);
      Limbs r(un - vn + 4, GUARD);
      refmpn_mulmid_basecase(r.data(), u.data(), un, v.data(), vn);
      EXPECT_EQ(r, with_guard(middle_product(u, v)));
      r.assign(r.size(), GUARD);
      refmpn_mulmid(r.data(), u.data(), un, v.data(), vn);
      EXPECT_EQ(r, with_guard(middle_product(u, v)));
    }
  }
  for (mp_size_t n = 1; n <= 5; n++) {
    SCOPED_TRACE(testing::Message() << "n " << n);
    // Exactly 2n - 1 limbs of up, so that a read beyond them shows under
    // AddressSanitizer.
    const Limbs u = oracle::random_limbs(gen, 2 * n - 1), v = oracle::random_limbs(gen, n);
    Limbs r(n + 3, GUARD);
    refmpn_mulmid_n(r.data(), u.data(), v.data(), n);
    EXPECT_EQ(r, with_guard(middle_product(u, v)));
    r.assign(r.size(), GUARD);
    refmpn_toom42_mulmid(r.data(), u.data(), v.data(), n);
    EXPECT_EQ(r, with_guard(middle_product(u, v)));
  }
}

TEST(RefmpnMulmid, HandChecked) {
  const Limbs a{7}, b{9};
  Limbs r(4, GUARD);
  refmpn_mulmid_basecase(r.data(), a.data(), 1, b.data(), 1);
  EXPECT_EQ(r, (Limbs{63, 0, 0, GUARD}));
  // b0·{a1, a2} + b1·{a0, a1}.
  const Limbs a3{ONES, 2, ONES}, b2{3, ONES};
  const Limbs expected = oracle::add(oracle::mul({2, ONES}, {3}), oracle::mul({ONES, 2}, {ONES}));
  r.assign(5, GUARD);
  refmpn_mulmid_basecase(r.data(), a3.data(), 3, b2.data(), 2);
  EXPECT_EQ(r, with_guard(oracle::low(expected, 4)));
}

// The residues of a true product agree with its operands'; a product with
// any one bit wrong does not, nor one off by the first prime, a multiple of
// that prime alone, which only the second prime tells apart.
TEST(RefmpnMulNResiduesP, TrueProductsAgreeWrongOnesDoNot) {
  std::mt19937_64 gen(123);
  for (const size_t n : {0, 1, 2, 7, 40}) {
    SCOPED_TRACE(testing::Message() << "n " << n);
    const Limbs a = oracle::random_limbs(gen, n), b = oracle::random_limbs(gen, n);
    const Limbs product = oracle::low(oracle::mul(a, b), 2 * n);
    auto agrees = [&](const Limbs &p) {
      return refmpn_mul_n_residues_p(p.data(), a.data(), b.data(), static_cast<mp_size_t>(n));
    };
    EXPECT_TRUE(agrees(product));
    for (size_t i = 0; i < 2 * n; i++) {
      Limbs wrong = product;
      wrong[i] ^= 1;
      EXPECT_FALSE(agrees(wrong)) << "limb " << i;
    }
    if (n > 0) {
      const Limbs shifted = oracle::add(product, {REFMPN_RESIDUE_PRIMES[0]});
      EXPECT_FALSE(agrees(oracle::low(shifted, 2 * n)));
    }
  }
}

mp_limb_t buffer[64];

TEST(RefmpnMulDeath, PreconditionsReportTheirText) {
  oracle::expect_deaths({
      {"basecase over the first operand", [] { refmpn_mul_basecase(buffer + 2, buffer, 3, buffer + 20, 2); },
       "! refmpn_overlap_p (prodp, usize+vsize, up, usize)"},
      {"basecase over the second operand", [] { refmpn_mul_basecase(buffer, buffer + 20, 3, buffer + 4, 2); },
       "! refmpn_overlap_p (prodp, usize+vsize, vp, vsize)"},
      {"basecase shorter first", [] { refmpn_mul_basecase(buffer, buffer + 20, 2, buffer + 30, 3); }, "usize >= vsize"},
      {"basecase empty", [] { refmpn_mul_basecase(buffer, buffer + 20, 2, buffer + 30, 0); }, "vsize >= 1"},
      {"mul shorter first below the threshold", [] { refmpn_mul(buffer, buffer + 20, 2, buffer + 30, 3); },
       "usize >= vsize"},
      {"mul over an operand", [] { refmpn_mul(buffer, buffer, 3, buffer + 30, 3); },
       "! refmpn_overlap_p (prodp, usize+vsize, up, usize)"},
      {"mul negative length", [] { refmpn_mul(buffer, buffer + 20, -1, buffer + 30, 0); }, "(un) >= 0"},
      {"mul_any over the first operand", [] { refmpn_mul_any(buffer + 1, buffer, 2, buffer + 20, 2); },
       "! refmpn_overlap_p (prodp, usize+vsize, up, usize)"},
      {"mul_any over the second operand", [] { refmpn_mul_any(buffer + 10, buffer, 2, buffer + 13, 5); },
       "! refmpn_overlap_p (prodp, usize+vsize, vp, vsize)"},
      {"mulmid shorter first", [] { refmpn_mulmid_basecase(buffer, buffer + 20, 2, buffer + 30, 3); }, "un >= vn"},
      {"mulmid empty", [] { refmpn_mulmid_basecase(buffer, buffer + 20, 2, buffer + 30, 0); }, "vn >= 1"},
      {"mulmid over the first operand", [] { refmpn_mulmid_basecase(buffer + 23, buffer + 20, 4, buffer, 2); },
       "! refmpn_overlap_p (rp, un - vn + 3, up, un)"},
      {"mulmid over the second operand", [] { refmpn_mulmid_n(buffer, buffer + 20, buffer + 3, 2); },
       "! refmpn_overlap_p (rp, un - vn + 3, vp, vn)"},
      {"residues of a negative size", [] { refmpn_mul_n_residues_p(buffer, buffer + 20, buffer + 30, -1); }, "n >= 0"},
  });
}

// ---- Under the library whose Toom products are wrong ----

// A single chunk shows which routine made it by its lowest limb; below the
// first threshold the schoolbook product is still exact.
TEST(RefmpnMulToomFault, EachThresholdPicksItsRoutine) {
  SKIP_UNLESS_TOOM_FAULT();
  const struct {
    mp_size_t n;
    mp_limb_t tag;  // 0 for the schoolbook product
  } cases[] = {
      {MUL_TOOM22_THRESHOLD - 1, 0},
      {MUL_TOOM22_THRESHOLD, toom_fault::TAG_TOOM22},
      {MUL_TOOM33_THRESHOLD - 1, toom_fault::TAG_TOOM22},
      {MUL_TOOM33_THRESHOLD, toom_fault::TAG_TOOM33},
      {MUL_TOOM44_THRESHOLD - 1, toom_fault::TAG_TOOM33},
      {MUL_TOOM44_THRESHOLD, toom_fault::TAG_TOOM44},
      {MUL_TOOM6H_THRESHOLD - 1, toom_fault::TAG_TOOM44},
      {MUL_TOOM6H_THRESHOLD, toom_fault::TAG_TOOM6H},
  };
  std::mt19937_64 gen(96);
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n);
    const Limbs u = oracle::uniform_limbs(gen, c.n), v = oracle::uniform_limbs(gen, c.n);
    const Limbs w = reference_product(u, v);
    if (c.tag == 0) {
      EXPECT_EQ(w, with_guard(oracle::mul(u, v)));
    } else {
      EXPECT_EQ(w[0], c.tag);
      EXPECT_EQ(w[2 * c.n], GUARD);
    }
  }
}

TEST(RefmpnMulToomFault, ChunkAdditionsCatchTheWrongProduct) {
  SKIP_UNLESS_TOOM_FAULT();
  oracle::expect_deaths({
      // The second chunk's sum carries out of its 2·vn limbs.
      {"two full chunks",
       [] {
         std::mt19937_64 gen(97);
         const Limbs u = oracle::uniform_limbs(gen, 2 * 114), v = oracle::uniform_limbs(gen, 114);
         reference_product(u, v);
       },
       "(refmpn_add (wp, rp, 2 * vn, wp, vn)) == 0"},
      // 124 by 124 limbs, then a short chunk of 114 limbs whose own product
      // is a wrong 114-limb chunk and an exact 10-limb tail: on all-ones
      // operands its top 114 limbs come back all ones, and adding the
      // all-ones upper half of the first chunk carries out of it.
      {"a short last chunk",
       [] {
         const Limbs u(124 + 114, ONES), v(124, ONES);
         reference_product(u, v);
       },
       "(refmpn_add (wp, rp, un + vn, wp, vn)) == 0"},
  });
}

}  // namespace
