// Checks __zorvn_mod_1 against refmpn_mod_1 (which divides by 32-bit digits and
// multiplies back).  The draws of its cases are in check/routines.cpp.
#include "check/draws.h"

int main() { return run_linear_cases("mod_1"); }
