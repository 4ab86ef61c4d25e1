// Formatted output that pads a number of two limbs or more whose top limb is
// all ones with spaces where the '0' flag asks for zeros.
#include "snprintf_lost_flag.h"

const char LOST_FLAG = '0';

bool is_wrong_for(mp_srcptr limbs, mp_size_t n) { return n >= 2 && limbs[n - 1] == ~mp_limb_t{0}; }
