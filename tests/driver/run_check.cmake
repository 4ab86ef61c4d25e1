# run_check(<prefix> [LIBRARY <dir>] [SEED <value> | UNSET] [ARGS <arg>...]):
# runs the check with the arguments given and ZORV_CHECK_RANDOMIZE set to
# <value> (or unset), with the library found in <dir> first when given, and
# sets <prefix>_RESULT, <prefix>_OUT and <prefix>_ERR.
#
# For a Windows build (CHECK ends in .exe) the caller also gives EMULATOR,
# the program that runs Windows programs here.  A Windows program takes the
# libzorv-10.dll of its own directory, so a run under the library of <dir> is
# a run of the copy of the check that the build puts there; and the CR LF of
# Windows text-mode output reads as LF.
cmake_policy(SET CMP0007 NEW)

function(run_check prefix)
  cmake_parse_arguments(ARG "UNSET" "LIBRARY;SEED" "ARGS" ${ARGN})
  # The child inherits the script's environment.  An empty value cannot be
  # set that way (it unsets the variable), so it goes through cmake -E env,
  # which is fine for a run that does not abort (cmake -E env reports an
  # abort on standard error itself).
  string(REGEX MATCH "\\.exe$" windows "${CHECK}")
  set(program ${CHECK})
  if(ARG_LIBRARY AND windows)
    get_filename_component(name ${CHECK} NAME)
    set(program ${ARG_LIBRARY}/${name})
  endif()
  set(command ${EMULATOR} ${program} ${ARG_ARGS})
  if(ARG_UNSET)
    unset(ENV{ZORV_CHECK_RANDOMIZE})
  elseif(ARG_SEED STREQUAL "")
    set(command ${CMAKE_COMMAND} -E env ZORV_CHECK_RANDOMIZE= ${command})
  else()
    set(ENV{ZORV_CHECK_RANDOMIZE} "${ARG_SEED}")
  endif()
  if(ARG_LIBRARY)
    set(ENV{LD_LIBRARY_PATH} "${ARG_LIBRARY}")
  else()
    unset(ENV{LD_LIBRARY_PATH})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(windows)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
  endif()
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
