# Under a library whose ROUTINE has a deliberate fault (the build in
# LIBRARY, from the source FAULT_SOURCE), the check of that routine (CHECK)
# ends abnormally with its dump: "ERROR in test <i>", "Bad result from
# <ROUTINE>", the implementation that the library names for the call (in the
# dump of the checks' engine, ENGINE_DUMP), the operands, and last either a
# res and a ref line that
# differ, or the line that the fault's source names in a comment
# "// The check reports: <line>" (an access outside the vectors).
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

run_check(fault UNSET LIBRARY ${LIBRARY})
expect_aborted("faulty ${ROUTINE}" "${fault_RESULT}")
string(REGEX MATCHALL "[^\n]*\n" lines "${fault_ERR}")
list(LENGTH lines count)
if(count LESS 4)
  message(FATAL_ERROR "no dump:\n${fault_ERR}")
endif()
list(GET lines 0 line1)
list(GET lines 1 line2)
list(GET lines -2 res)
list(GET lines -1 ref)
if(NOT line1 MATCHES "^ERROR in test [0-9]+\n$")
  message(FATAL_ERROR "dump line 1: '${line1}'")
endif()
expect_equal("dump line 2" "${line2}" "Bad result from ${ROUTINE}\n")
list(GET lines 2 line3)
# (A routine that the library's table of paths lacks is "unknown to the
# library", which zorv_check_paths reports.)
if(ENGINE_DUMP AND NOT line3 MATCHES
   "^implementation: (${ROUTINE}_[a-z0-9_]+|unknown to the library) \\(features in force: [a-z0-9_,]+\\)\n$")
  message(FATAL_ERROR "dump line 3: '${line3}'")
endif()
file(STRINGS ${FAULT_SOURCE} reports REGEX "^// The check reports: ")
if(reports)
  string(REPLACE "// The check reports: " "" report "${reports}")
  expect_equal("last dump line" "${ref}" "${report}\n")
  return()
endif()
set(hex "(0|[1-9a-f][0-9a-f]*)")
if(NOT res MATCHES "^res=${hex}\n$" OR NOT ref MATCHES "^ref=${hex}\n$")
  message(FATAL_ERROR "last dump lines: '${res}' '${ref}'")
endif()
string(SUBSTRING "${res}" 4 -1 res_value)
string(SUBSTRING "${ref}" 4 -1 ref_value)
if(res_value STREQUAL ref_value)
  message(FATAL_ERROR "res and ref agree: ${res_value}")
endif()
