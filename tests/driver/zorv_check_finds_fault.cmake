# Under a library whose toom33_mul is wrong for 5092 limbs alone
# (tests/faults/toom33_mul_size_5092.cpp), above the check program's sizes:
# check-toom33_mul (TOOM_CHECK) passes, zorv-check (CHECK) over 5000 to 6000
# limbs finds it with a dump and a line that runs the case again, and that
# line run alone fails with the same dump.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(faulty ${FAULTS}/toom33_mul_size_5092)

set(zorv_check ${CHECK})
set(CHECK ${TOOM_CHECK})
run_check(program UNSET LIBRARY ${faulty})
expect_equal("check-toom33_mul: exit status" "${program_RESULT}" "0")
set(CHECK ${zorv_check})

run_check(found UNSET LIBRARY ${faulty} ARGS toom33_mul --sizes 5000-6000 --cases 1001 --seed 4242)
expect_equal("zorv-check: exit status" "${found_RESULT}" "1")
if(NOT found_OUT MATCHES "^Re-seeding with ZORV_CHECK_RANDOMIZE=4242\n([0-9]+) passed, 1 failed\n$")
  message(FATAL_ERROR "zorv-check: standard output '${found_OUT}'")
endif()
set(passed ${CMAKE_MATCH_1})
set(hex "(0|[1-9a-f][0-9a-f]*)")
if(NOT found_ERR MATCHES "^ERROR in test ${passed}\nBad result from toom33_mul\nimplementation: toom33_mul_portable \
\\(features in force: [a-z0-9_,]+\\)\nap=${hex}\nbp=${hex}\nn = 5092\n.*res=${hex}\nref=${hex}\n(zorv-check [^\n]*)\n$")
  string(SUBSTRING "${found_ERR}" 0 400 start)
  message(FATAL_ERROR "zorv-check: standard error begins '${start}'")
endif()
expect_equal("the line that runs the case again" "${CMAKE_MATCH_5}"
  "zorv-check toom33_mul --sizes 5000-6000 --seed 4242 --case ${passed}")

string(REPLACE " " ";" again "${CMAKE_MATCH_5}")
list(REMOVE_AT again 0)
run_check(alone UNSET LIBRARY ${faulty} ARGS ${again})
expect_equal("the case alone: exit status" "${alone_RESULT}" "1")
expect_equal("the case alone: standard output" "${alone_OUT}"
  "Re-seeding with ZORV_CHECK_RANDOMIZE=4242\n0 passed, 1 failed\n")
expect_equal("the case alone: standard error" "${alone_ERR}" "${found_ERR}")
