# Under a library of another version the check stops before anything else.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

run_check(mismatch UNSET LIBRARY ${FAULTS}/version)
expect_aborted("other version" "${mismatch_RESULT}")
expect_equal("standard error" "${mismatch_ERR}"
  "tests are not linked to the newly compiled library\n  local version is: ${VERSION}\n  linked version is: 9.9.9\n")
expect_equal("standard output" "${mismatch_OUT}" "")
