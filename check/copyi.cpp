// Checks __zorvn_copyi against refmpn_copyi.  The draws of its cases are in
// check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("copyi"); }
