// Checks __zorvn_add_n against refmpn_add_n.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("add_n"); }
