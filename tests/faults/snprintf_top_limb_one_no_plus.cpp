// Formatted output that loses the '+' flag of a number of two limbs or more
// whose top limb is 1, so that a positive one has no sign.
#include "snprintf_lost_flag.h"

const char LOST_FLAG = '+';

bool is_wrong_for(mp_srcptr limbs, mp_size_t n) { return n >= 2 && limbs[n - 1] == 1; }
