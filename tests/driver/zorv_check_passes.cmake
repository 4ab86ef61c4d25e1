# zorv-check (CHECK) passes every routine over a small range of sizes, and
# a single case of any number, with the seed line that the checks print and
# the count of the cases on standard output, and nothing on standard error.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

# 40 cases of each routine of ROUTINES (separated by commas).
run_check(all UNSET ARGS all --sizes 1-6 --cases 40 --seed 0x3039)
expect_equal("all: exit status" "${all_RESULT}" "0")
string(REPLACE "," ";" routines "${ROUTINES}")
list(LENGTH routines count)
math(EXPR cases "40 * ${count}")
expect_equal("all: standard output" "${all_OUT}" "Re-seeding with ZORV_CHECK_RANDOMIZE=12345\n${cases} passed, 0 failed\n")
expect_equal("all: standard error" "${all_ERR}" "")

run_check(one UNSET ARGS toom6h_mul sbpi1_bdiv_q --seed 12345 --case 1912345)
expect_equal("one case: exit status" "${one_RESULT}" "0")
expect_equal("one case: standard output" "${one_OUT}" "Re-seeding with ZORV_CHECK_RANDOMIZE=12345\n2 passed, 0 failed\n")

# Without a seed, a random one, printed.
run_check(random UNSET ARGS cmp --cases 10)
expect_equal("random seed: exit status" "${random_RESULT}" "0")
if(NOT random_OUT MATCHES "^Seed ZORV_CHECK_RANDOMIZE=[0-9]+ \\(include this in bug reports\\)\n10 passed, 0 failed\n$")
  message(FATAL_ERROR "random seed: standard output '${random_OUT}'")
endif()
