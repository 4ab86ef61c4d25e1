// A library that reports a version other than the one the checks are built
// against.
#include "zorv.h"

extern "C" const char __zorv_version[] = "9.9.9";
