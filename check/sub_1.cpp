// Checks __zorvn_sub_1 against refmpn_sub_1.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("sub_1"); }
