// The checked routines in one table: for each, its name, the sizes its
// check takes, and the draw of one case, shared by the check programs (which
// draw the sizes of their cases themselves) and by zorv-check.  A case's
// draws come from the random state it is given, in the order in which the
// check programs have always drawn them, so that a seed brings back the
// same cases.
#ifndef CHECK_ROUTINES_H
#define CHECK_ROUTINES_H

#include <cstdint>
#include <span>
#include <string_view>

#include "zorv.h"

struct CheckedRoutine {
  const char *name;  // the exported __zorvn_<name>
  // The size that a case is drawn for (of each operand; of the dividend for
  // sbpi1_bdiv_q): what it is, for a help text; the least and greatest that
  // the routine and its check take; and the greatest of the usual sizes,
  // those that its check program draws (about: a Toom product's check
  // draws a few sizes above it), which zorv-check takes when given none.
  const char *size;
  mp_size_t least, greatest, usual_greatest;
  // The second size of a routine that takes one (the divisor's dn of
  // sbpi1_bdiv_q, from 1 to n + 1 limbs), drawn for a case of size n; null
  // for a routine of one size.
  mp_size_t (*draw_second)(zorv_randstate_ptr rands, mp_size_t n);
  // Draws the rest of case test of sizes n and second (0 for a routine of
  // one size) from rands, and checks it through its check_<name>, whose
  // result it returns.
  bool (*check_case)(zorv_randstate_ptr rands, int32_t test, mp_size_t n, mp_size_t second);
};

// Every checked routine, in the order of check/CMakeLists.txt.
std::span<const CheckedRoutine> checked_routines();
// The routine of that name, or null.
const CheckedRoutine *find_checked_routine(std::string_view name);

#endif
