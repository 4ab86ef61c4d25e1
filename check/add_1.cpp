// Checks __zorvn_add_1 against refmpn_add_1.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("add_1"); }
