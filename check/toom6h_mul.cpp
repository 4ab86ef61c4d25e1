// Checks __zorvn_toom6h_mul against refmpn_mul_basecase, and by residues
// from refmpn_mod_1 above CHECK_TOOM_EXACT limbs.
#include "check/draws.h"

int main() { return run_toom_cases(6, "toom6h_mul"); }
