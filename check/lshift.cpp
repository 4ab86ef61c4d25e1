// Checks __zorvn_lshift against refmpn_lshift.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("lshift"); }
