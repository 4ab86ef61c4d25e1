// The sizes at which the library's products change method, named once here
// for the library and for the checks, tests and fuzzers that put their cases
// on both sides of them: retuning the library moves those cases with it.
#ifndef ZORV_TUNING_H
#define ZORV_TUNING_H

#include "zorv.h"

namespace zorv {

#ifndef ZORV_TUNE
// Operand sizes, in limbs, from which the products use Karatsuba and the
// 6-way Toom-Cook splitting; below the first they use the schoolbook base
// case.  bench/tune measured them on an AMD EPYC (family 26, model 2: Zen 5)
// in six runs: Karatsuba from 24 to 30 (28 stays, the median of five
// earlier runs), the 6-way splitting from 202 to 311, 211 the median.  The
// 6-way threshold must stay below 255, the largest piece size that
// fuzz/limbs.cpp reaches with its one-byte sizes.
constexpr mp_size_t KARATSUBA_THRESHOLD = 28;
constexpr mp_size_t TOOM6_THRESHOLD = 211;
#else
// bench/tune builds the products with thresholds that it sets as it measures.
extern mp_size_t KARATSUBA_THRESHOLD, TOOM6_THRESHOLD;
#endif

}  // namespace zorv

#endif
