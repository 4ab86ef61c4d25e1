# run_check(<prefix> [LIBRARY <dir>] [SEED <value> | UNSET]): runs the check
# with ZORV_CHECK_RANDOMIZE set to <value> (or unset), with the library found
# in <dir> first when given, and sets <prefix>_RESULT, <prefix>_OUT and
# <prefix>_ERR.
function(run_check prefix)
  cmake_parse_arguments(ARG "UNSET" "LIBRARY;SEED" "" ${ARGN})
  set(env_args)
  if(ARG_UNSET)
    list(APPEND env_args --unset=ZORV_CHECK_RANDOMIZE)
  else()
    list(APPEND env_args "ZORV_CHECK_RANDOMIZE=${ARG_SEED}")
  endif()
  if(ARG_LIBRARY)
    list(APPEND env_args "LD_LIBRARY_PATH=${ARG_LIBRARY}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${prefix}_RESULT "${result}" PARENT_SCOPE)
  set(${prefix}_OUT "${out}" PARENT_SCOPE)
  set(${prefix}_ERR "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- got ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

function(expect_aborted what result)
  if(result STREQUAL "0")
    message(FATAL_ERROR "${what}: the check exited 0, expected an abnormal end")
  endif()
endfunction()
