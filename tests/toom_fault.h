// Tests that need the library's Toom products to be wrong run only under the
// build from tests/faults/toom_wrong_product.cpp, which the test runner puts
// underneath the program and announces with ZORV_FAULT_TOOM=1.
#ifndef TESTS_TOOM_FAULT_H
#define TESTS_TOOM_FAULT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "zorv.h"

namespace toom_fault {

inline bool underneath() {
  const char *value = std::getenv("ZORV_FAULT_TOOM");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// The lowest limb that each faulty routine writes into its product.
constexpr mp_limb_t TAG_TOOM22 = 0x22, TAG_TOOM33 = 0x33, TAG_TOOM44 = 0x44, TAG_TOOM6H = 0x66;

}  // namespace toom_fault

#define SKIP_UNLESS_TOOM_FAULT() \
  if (!toom_fault::underneath()) GTEST_SKIP() << "needs the wrong-product Toom library (ZORV_FAULT_TOOM=1)"

#endif
