// Checks __zorvn_cmp against refmpn_cmp_allowzero.  The draws of its cases are
// in check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("cmp"); }
