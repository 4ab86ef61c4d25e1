// Checks __zorvn_toom44_mul against refmpn_mul_basecase, and by residues
// from refmpn_mod_1 above CHECK_TOOM_EXACT limbs.
#include "check/draws.h"

int main() { return run_toom_cases(4, "toom44_mul"); }
