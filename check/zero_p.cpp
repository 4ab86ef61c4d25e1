// Checks __zorvn_zero_p against refmpn_zero_p.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("zero_p"); }
