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
// case.  bench/tune measured 28 and 360 on an AMD EPYC (family 26, model 2:
// Zen 5), the median of five runs.  The 6-way threshold is held at 254, the
// largest piece size that fuzz/limbs.cpp reaches with its one-byte sizes;
// Karatsuba is up to 13% faster there, from 254 to 360 limbs.
constexpr mp_size_t KARATSUBA_THRESHOLD = 28;
constexpr mp_size_t TOOM6_THRESHOLD = 254;
#else
// bench/tune builds the products with thresholds that it sets as it measures.
extern mp_size_t KARATSUBA_THRESHOLD, TOOM6_THRESHOLD;
#endif

}  // namespace zorv

#endif
