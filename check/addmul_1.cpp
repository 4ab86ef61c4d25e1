// Checks __zorvn_addmul_1 against refmpn_addmul_1.  The draws of its cases are
// in check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("addmul_1"); }
