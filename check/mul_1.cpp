// Checks __zorvn_mul_1 against refmpn_mul_1.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("mul_1"); }
