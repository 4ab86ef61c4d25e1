// Prints the processor features that the library found and those it uses
// after the mask in ZORV_CPU, for the tests that run it under a mask or on
// an emulated processor:
//   found: <words>
//   in force: <words>
#include <cstdio>

#include "zorv.h"

int main() {
  std::printf("found: %s\nin force: %s\n", __zorv_cpu_features(0), __zorv_cpu_features(1));
  return 0;
}
