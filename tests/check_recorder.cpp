// Stands in for the checks of check/limb_checks.h in a check program built
// again to pin the cases it draws: each check adds its case (the case
// number, every size, operand and parameter) to a hash instead of running
// it, and returns true; the program ends by printing the number of cases
// and the hash.
// Linked before checksupport, these definitions take the place of
// check/limb_checks.cpp, which the linker then leaves in the archive.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "check/limb_checks.h"
#include "tests/hash.h"

namespace {

int32_t cases = 0;
uint64_t hash = FNV_START;

void print_record() { std::printf("%" PRId32 " cases, hash %016" PRIx64 "\n", cases, hash); }

// Starts a case; the record is printed when the program ends.
void start(int32_t test) {
  if (cases++ == 0) std::atexit(print_record);
  hash = hash_word(hash, static_cast<uint64_t>(int64_t{test}));
}

void add(uint64_t word) { hash = hash_word(hash, word); }
void add_size(mp_size_t n) { add(static_cast<uint64_t>(int64_t{n})); }
void add_vector(mp_srcptr p, mp_size_t n) {
  add_size(n);
  hash = hash_limbs(hash, p, n);
}

}  // namespace

bool check_add_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) {
  start(test);
  add_vector(s1, n);
  add_vector(s2, n);
  return true;
}
bool check_sub_n(int32_t test, mp_srcptr s1, mp_srcptr s2, mp_size_t n) { return check_add_n(test, s1, s2, n); }

bool check_add_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) {
  start(test);
  add_vector(s1, n);
  add(s2);
  return true;
}
bool check_sub_1(int32_t test, mp_srcptr s1, mp_size_t n, mp_limb_t s2) { return check_add_1(test, s1, n, s2); }

bool check_mul_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t u, mp_size_t distance) {
  check_add_1(test, ap, n, u);
  add_size(distance);
  return true;
}

bool check_addmul_1(int32_t test, mp_srcptr rp, mp_srcptr bp, mp_size_t n, mp_limb_t v) {
  check_add_n(test, rp, bp, n);
  add(v);
  return true;
}

bool check_addaddmul_1msb0(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n, mp_limb_t u, mp_limb_t v) {
  check_addmul_1(test, ap, bp, n, u);
  add(v);
  return true;
}

bool check_lshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  check_mul_1(test, sp, n, cnt, distance);
  return true;
}
bool check_rshift(int32_t test, mp_srcptr sp, mp_size_t n, uint32_t cnt, mp_size_t distance) {
  check_mul_1(test, sp, n, cnt, distance);
  return true;
}

bool check_cmp(int32_t test, mp_srcptr x, mp_srcptr y, mp_size_t n) { return check_add_n(test, x, y, n); }

bool check_zero_p(int32_t test, mp_srcptr p, mp_size_t n) {
  start(test);
  add_vector(p, n);
  return true;
}

bool check_copyi(int32_t test, mp_srcptr sp, mp_size_t n, mp_size_t distance) {
  check_zero_p(test, sp, n);
  add_size(distance);
  return true;
}

bool check_mod_1(int32_t test, mp_srcptr ap, mp_size_t n, mp_limb_t d) { return check_add_1(test, ap, n, d); }

bool check_sbpi1_bdiv_q(int32_t test, mp_srcptr np, mp_size_t nn, mp_srcptr dp, mp_size_t dn) {
  start(test);
  add_vector(np, nn);
  add_vector(dp, dn);
  return true;
}

bool check_toom22_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return check_add_n(test, ap, bp, n); }
bool check_toom33_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return check_add_n(test, ap, bp, n); }
bool check_toom44_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return check_add_n(test, ap, bp, n); }
bool check_toom6h_mul(int32_t test, mp_srcptr ap, mp_srcptr bp, mp_size_t n) { return check_add_n(test, ap, bp, n); }
