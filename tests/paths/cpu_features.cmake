# The processor features that the library finds and uses, as the program
# cpu-features prints them, for the scripts that run it under a mask.

# cpu_features(<prefix> [<mask>]): runs PROGRAM (tests/paths/cpu_features.cpp,
# under EMULATOR when given) with ZORV_CPU set to <mask> (unset without it)
# and sets <prefix>_FOUND and <prefix>_IN_FORCE to the lists of
# features it prints, and <prefix>_ERR to its standard error.
function(cpu_features prefix)
  if(ARGC GREATER 1)
    set(ENV{ZORV_CPU} "${ARGV1}")
  else()
    unset(ENV{ZORV_CPU})
  endif()
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # Windows writes text with CR LF.
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  if(NOT result EQUAL 0 OR NOT out MATCHES "^found: ([a-z0-9_,]*)\nin force: ([a-z0-9_,]*)\n$")
    message(FATAL_ERROR "ZORV_CPU='${ARGV1}': exit status ${result}, output:\n${out}${err}")
  endif()
  string(REPLACE "," ";" found "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" in_force "${CMAKE_MATCH_2}")
  set(${prefix}_FOUND "${found}" PARENT_SCOPE)
  set(${prefix}_IN_FORCE "${in_force}" PARENT_SCOPE)
  set(${prefix}_ERR "${err}" PARENT_SCOPE)
endfunction()

