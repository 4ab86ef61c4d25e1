// Checks __zorvn_sub_n against refmpn_sub_n.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("sub_n"); }
