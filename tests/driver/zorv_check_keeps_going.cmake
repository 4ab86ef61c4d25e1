# Under a library whose sub_n reads one limb past s2 for an odd n
# (tests/faults/sub_n_reads_past_end.cpp), zorv-check (CHECK) with
# --keep-going reports every case of an odd size, each with its dump (an
# access fault, caught again and again) and the line that runs it again,
# and checks every other case; without it, the first failure ends the run.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(faulty ${FAULTS}/sub_n_reads_past_end)
set(run sub_n --sizes 1-9 --cases 30 --seed 99)

run_check(listed UNSET ARGS ${run} --list)
string(REGEX MATCHALL "sub_n [0-9]+ [0-9]*[13579]\n" odd "${listed_OUT}")
list(LENGTH odd failures)
math(EXPR passes "30 - ${failures}")
if(failures LESS 5 OR passes LESS 5)
  message(FATAL_ERROR "${failures} of the 30 cases of an odd size: choose another seed")
endif()

run_check(going UNSET LIBRARY ${faulty} ARGS ${run} --keep-going)
expect_equal("--keep-going: exit status" "${going_RESULT}" "1")
expect_equal("--keep-going: standard output" "${going_OUT}"
  "Re-seeding with ZORV_CHECK_RANDOMIZE=99\n${passes} passed, ${failures} failed\n")
set(expected)
foreach(case ${odd})
  string(REGEX MATCH "^sub_n ([0-9]+) ([0-9]+)" _ "${case}")
  string(APPEND expected "\nERROR in test ${CMAKE_MATCH_1}\nn = ${CMAKE_MATCH_2}\n"
    "read outside its operands: s2 + 1 limb past the end\n"
    "zorv-check sub_n --sizes 1-9 --seed 99 --case ${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCHALL "\n(ERROR in test|n =|read outside|zorv-check )[^\n]*" reported "\n${going_ERR}")
string(JOIN "" reported ${reported})
expect_equal("--keep-going: the failures" "${reported}" "${expected}")

run_check(stopping UNSET LIBRARY ${faulty} ARGS ${run})
expect_equal("without --keep-going: exit status" "${stopping_RESULT}" "1")
if(NOT stopping_OUT MATCHES "\n[0-9]+ passed, 1 failed\n$")
  message(FATAL_ERROR "without --keep-going: standard output '${stopping_OUT}'")
endif()
