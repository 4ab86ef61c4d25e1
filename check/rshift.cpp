// Checks __zorvn_rshift against refmpn_rshift.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("rshift"); }
