// Formatted output that decides whether a number is 0 by the top limb it is
// given: a number whose size counts a zero limb above nonzero ones loses
// the "0x" or the leading 0 of the '#' flag.
#include "snprintf_lost_flag.h"

const char LOST_FLAG = '#';

bool is_wrong_for(mp_srcptr limbs, mp_size_t n) { return n >= 2 && limbs[n - 1] == 0 && !__zorvn_zero_p(limbs, n - 1); }
