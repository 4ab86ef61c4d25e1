# What the check prints for each form of ZORV_CHECK_RANDOMIZE.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

run_check(unset UNSET)
expect_equal("unset: exit status" "${unset_RESULT}" "0")
expect_equal("unset: standard output" "${unset_OUT}" "")

foreach(value 0 1)
  run_check(random SEED ${value})
  expect_equal("${value}: exit status" "${random_RESULT}" "0")
  if(NOT random_OUT MATCHES "^Seed ZORV_CHECK_RANDOMIZE=[0-9]+ \\(include this in bug reports\\)\n$")
    message(FATAL_ERROR "${value}: unexpected seed line: '${random_OUT}'")
  endif()
endforeach()

# Value given -> the number the re-seeding line shows.
set(cases "123=123" "0x10=16" "0X1f=31" "0b101=5" "01=1" "010=8" "-5=-5" "=0" "abc=0" "2=2")
foreach(case ${cases})
  string(REPLACE "=" ";" parts "${case}")
  list(GET parts 0 value)
  list(GET parts 1 shown)
  run_check(given SEED "${value}")
  expect_equal("'${value}': exit status" "${given_RESULT}" "0")
  expect_equal("'${value}': re-seeding line" "${given_OUT}" "Re-seeding with ZORV_CHECK_RANDOMIZE=${shown}\n")
endforeach()

# A seed of ten thousand digits is taken whole.
string(REPEAT "9876543210" 1000 long_seed)
run_check(long SEED "${long_seed}")
expect_equal("long seed: exit status" "${long_RESULT}" "0")
expect_equal("long seed: re-seeding line" "${long_OUT}" "Re-seeding with ZORV_CHECK_RANDOMIZE=${long_seed}\n")
