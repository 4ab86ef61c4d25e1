// Checks __zorvn_sub_n against refmpn_sub_n.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() { return run_pair_cases(check_sub_n); }
