# Under a library whose mul_1 fails an assertion for 77 limbs
# (tests/faults/mul_1_asserts_at_size_77.cpp), a zorv-check (CHECK) run
# ends with the library's message and then the line that runs the case of
# 77 limbs again, even with --keep-going.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(run mul_1 --sizes 70-80 --cases 11 --seed 5)

run_check(listed UNSET ARGS ${run} --list)
if(NOT listed_OUT MATCHES "\nmul_1 ([0-9]+) 77\n")
  message(FATAL_ERROR "no case of 77 limbs: '${listed_OUT}'")
endif()
set(case ${CMAKE_MATCH_1})

run_check(aborted UNSET LIBRARY ${FAULTS}/mul_1_asserts_at_size_77 ARGS ${run} --keep-going)
expect_aborted("mul_1 of 77 limbs" "${aborted_RESULT}")
if(aborted_RESULT STREQUAL "1" OR aborted_RESULT STREQUAL "2")
  message(FATAL_ERROR "mul_1 of 77 limbs: exit status ${aborted_RESULT}, not an abnormal end")
endif()
expect_equal("mul_1 of 77 limbs: standard error" "${aborted_ERR}"
  "mul.cpp:77: zorv assertion failed: the product checks out\nzorv-check mul_1 --sizes 70-80 --seed 5 --case ${case}\n")
