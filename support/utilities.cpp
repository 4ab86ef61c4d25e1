// Small utilities for checks: allocation through the library's installed
// memory functions, integer objects from limb vectors, difference locators,
// conversions that end the run on a bad text, random integers and the walk
// over the library's random algorithms.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "refmpn/refmpn.h"
#include "support/misc.h"

namespace {

// Prints the text and base exactly as the caller gave them, then aborts, so the three callers
// below return only after a successful conversion.
[[noreturn]] void conversion_failed(const char *first_line, const char *text, int32_t base) {
  std::fputs(first_line, stderr);
  std::fprintf(stderr, "   str  = \"%s\"\n", text);
  std::fprintf(stderr, "   base = %d\n", static_cast<int>(base));
  std::abort();
}

// One random bit from the state's generator.
mp_limb_t random_bit(zorv_randstate_ptr state) {
  // mpz_negrandom compares the whole limb with 1, so the generator must leave the bits above the
  // requested one clear.
  mp_limb_t bit;
  state->fns->get(state, &bit, 1);
  return bit;
}

void set_one_if_zero(mpz_ptr z) {
  if (z->size == 0) __zorvz_set_ui(z, 1);
}

}  // namespace

// The spare alignment - 1 bytes leave room for an aligned start wherever the block falls: 31 more
// for an alignment of 32. The result may lie past the start of the block, so it must not be passed
// to a function that reallocates or frees.
void *__zorv_allocate_func_aligned(size_t size, size_t alignment) {
  return align_pointer(__zorv_allocate_func(size + alignment - 1), alignment);
}

// A null ptr means that there is no block yet, and old_size is then ignored.
void *__zorv_allocate_or_reallocate(void *ptr, size_t old_size, size_t new_size) {
  return ptr == nullptr ? __zorv_allocate_func(new_size) : __zorv_reallocate_func(ptr, old_size, new_size);
}

// The caller owns the copy, whose block is strlen + 1 bytes long; that is the old size to give if
// it is reallocated.
char *__zorv_allocate_strdup(const char *text) {
  const size_t bytes = std::strlen(text) + 1;
  char *copy = static_cast<char *>(__zorv_allocate_func(bytes));
  std::memcpy(copy, text, bytes);
  return copy;
}

char *strtoupper(char *text) {
  for (char *p = text; *p != '\0'; p++) {
    // A plain char may be negative, which islower and toupper do not accept, hence the unsigned
    // value.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::islower(c)) *p = static_cast<char>(std::toupper(c));
  }
  return text;
}

void mpz_set_n(mpz_ptr z, mp_srcptr vector, mp_size_t size) {
  // High zero limbs must not count in the size: {5, 0, 0} is stored with size 1, and a vector of
  // zeros with size 0.
  const mp_size_t n = refmpn_normalize(vector, size);
  if (n > z->alloc) __zorvz_realloc(z, n);
  __zorvn_copyi(z->d, vector, n);
  z->size = n;
}

// Overwrites every field without looking at it, so z must not already own limbs, or they would
// leak.
void mpz_init_set_n(mpz_ptr z, mp_srcptr vector, mp_size_t size) {
  const mp_size_t n = refmpn_normalize(vector, size);
  // Zero still gets one limb, so that d points to a real block.
  z->alloc = n == 0 ? 1 : n;
  z->d = static_cast<mp_ptr>(__zorv_allocate_func(static_cast<size_t>(z->alloc) * sizeof(mp_limb_t)));
  z->size = n;
  __zorvn_copyi(z->d, vector, n);
}

// Returns an index, or -1 when the vectors are equal or size is 0 or less.
mp_size_t mpn_diff_lowest(mp_srcptr first, mp_srcptr second, mp_size_t size) {
  for (mp_size_t i = 0; i < size; i++)
    if (first[i] != second[i]) return i;
  return -1;
}

// A size of 0 or less has no highest index to start from (and size - 1
// would overflow for INT32_MIN).
mp_size_t mpn_diff_highest(mp_srcptr first, mp_srcptr second, mp_size_t size) {
  if (size <= 0) return -1;
  for (mp_size_t i = size - 1; i >= 0; i--)
    if (first[i] != second[i]) return i;
  return -1;
}

mp_size_t byte_diff_lowest(const void *first, const void *second, mp_size_t size) {
  const auto *a = static_cast<const unsigned char *>(first);
  const auto *b = static_cast<const unsigned char *>(second);
  for (mp_size_t i = 0; i < size; i++)
    if (a[i] != b[i]) return i;
  return -1;
}

mp_size_t byte_diff_highest(const void *first, const void *second, mp_size_t size) {
  const auto *a = static_cast<const unsigned char *>(first);
  const auto *b = static_cast<const unsigned char *>(second);
  if (size <= 0) return -1;
  for (mp_size_t i = size - 1; i >= 0; i--)
    if (a[i] != b[i]) return i;
  return -1;
}

void mpz_set_str_or_abort(mpz_ptr z, const char *text, int32_t base) {
  if (__zorvz_set_str(z, text, base) != 0) conversion_failed("ERROR: mpz_set_str failed\n", text, base);
}

void mpq_set_str_or_abort(mpq_ptr q, const char *text, int32_t base) {
  if (__zorvq_set_str(q, text, base) != 0) conversion_failed("ERROR: mpq_set_str failed\n", text, base);
}

void mpf_set_str_or_abort(mpf_ptr f, const char *text, int32_t base) {
  if (__zorvf_set_str(f, text, base) != 0) conversion_failed("ERROR mpf_set_str failed\n", text, base);
}

// The sign is ignored and zero is refused. The limbs below the top must all be zero, and the top
// limb must hold a single bit.
int mpz_pow2abs_p(mpz_srcptr z) {
  if (z->size == 0) return 0;
  const mp_size_t n = z->size < 0 ? -z->size : z->size;
  for (mp_size_t i = 0; i < n - 1; i++)
    if (z->d[i] != 0) return 0;
  const mp_limb_t top = z->d[n - 1];
  // Clearing the lowest set bit leaves nothing of a power of two: 8 & 7 is 0, but 12 & 11 is 8. A
  // zero top limb would pass too, so z must be normalised.
  return (top & (top - 1)) == 0;
}

// The bit count is drawn first, below limit, and then the value, so small sizes come up as often
// as large ones. Both draws advance the state.
void mpz_erandomb(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit) {
  __zorvz_urandomb(z, state, __zorv_urandomm_ui(state, limit));
}

// A zero becomes 1 without a second draw, so the state advances just as in mpz_erandomb.
void mpz_erandomb_nonzero(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit) {
  mpz_erandomb(z, state, limit);
  set_one_if_zero(z);
}

void mpz_errandomb(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit) {
  __zorvz_rrandomb(z, state, __zorv_urandomm_ui(state, limit));
}

void mpz_errandomb_nonzero(mpz_ptr z, zorv_randstate_ptr state, uint32_t limit) {
  mpz_errandomb(z, state, limit);
  set_one_if_zero(z);
}

void mpz_negrandom(mpz_ptr z, zorv_randstate_ptr state) {
  // The bit is drawn even when z is zero, so the number of draws does not depend on the value.
  if (random_bit(state) == 1) __zorvz_neg(z, z);
}

// An object without limbs has nowhere to put the junk limb and is left as
// it is.
void mpz_clobber(mpz_ptr z) {
  if (z->alloc == 0) return;
  for (int32_t i = 0; i < z->alloc; i++) z->d[i] = 0;
  z->d[0] = 0xdeadbeef;
  // The size no longer describes the limbs, so z must be set again before it is read; alloc and d
  // stay true.
  z->size = 0xDEFACE;
}

// Draws a full limb from the shared state RANDS, so each call shifts what later users of that
// state get.
mp_limb_t urandom() {
  zorv_randstate_ptr state = RANDS;
  mp_limb_t limb;
  state->fns->get(state, &limb, ZORV_LIMB_BITS);
  return limb;
}

namespace {

// The seven algorithms that call_rand_algs walks: how each state is made,
// with the size of a table generator or the increment c of a generator with
// a = 0 and m = 8.
enum class RandInit { standard, mersenne_twister, lc_table, lc_zero_multiplier };
struct RandAlgorithm {
  const char *name;
  RandInit init;
  uint32_t parameter;
};
constexpr RandAlgorithm RAND_ALGORITHMS[] = {
    {"zorv_randinit_default", RandInit::standard, 0},
    {"zorv_randinit_mt", RandInit::mersenne_twister, 0},
    {"zorv_randinit_lc_2exp_size 8", RandInit::lc_table, 8},
    {"zorv_randinit_lc_2exp_size 16", RandInit::lc_table, 16},
    {"zorv_randinit_lc_2exp_size 128", RandInit::lc_table, 128},
    {"zorv_randinit_lc_2exp a=0 c=0 m=8", RandInit::lc_zero_multiplier, 0},
    {"zorv_randinit_lc_2exp a=0 c=0xFF m=8", RandInit::lc_zero_multiplier, 255},
};

// The table generator's result is not examined: every size here is offered.
void rand_init(zorv_randstate_ptr state, const RandAlgorithm &algorithm, mpz_ptr a) {
  switch (algorithm.init) {
    case RandInit::standard: __zorv_randinit_default(state); break;
    case RandInit::mersenne_twister: __zorv_randinit_mt(state); break;
    case RandInit::lc_table: __zorv_randinit_lc_2exp_size(state, algorithm.parameter); break;
    case RandInit::lc_zero_multiplier:
      __zorvz_set_ui(a, 0);
      // With a zero multiplier each step yields just the increment, whatever the state was before.
      __zorv_randinit_lc_2exp(state, a, algorithm.parameter, 8);
      break;
  }
}

}  // namespace

// Each state lives only for its callback and is cleared right after it, so the callback must
// neither clear it nor keep the pointer.
void call_rand_algs(void (*callback)(const char *name, zorv_randstate_ptr state)) {
  mpz_t a;
  __zorvz_init(a);
  for (const RandAlgorithm &algorithm : RAND_ALGORITHMS) {
    zorv_randstate_t state;
    rand_init(state, algorithm, a);
    callback(algorithm.name, state);
    __zorv_randclear(state);
  }
  __zorvz_clear(a);
}
