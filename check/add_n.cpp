// Checks __zorvn_add_n against refmpn_add_n.
#include "check/draws.h"
#include "check/limb_checks.h"

int main() { return run_pair_cases(check_add_n); }
