# Runs every check program of PROGRAMS (separated by commas) with ZORV_CPU
# set to MASK, one after the other, each of which must pass.  First it asks
# PROGRAM (tests/paths/cpu_features.cpp) which processor features the
# library uses with the mask and without it: where they are the same, the
# mask changes no path on this processor, and the script says so and runs
# nothing, which skips the test.
#
#   cmake -DMASK=<mask> -DPROGRAMS=<program>,... -DPROGRAM=<cpu-features>
#         [-DEMULATOR=<runner>] -P checks_under_mask.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../paths/cpu_features.cmake)

cpu_features(unmasked)
cpu_features(masked "${MASK}")
if(masked_IN_FORCE STREQUAL unmasked_IN_FORCE)
  message("ZORV_CPU=${MASK} changes no path here: the features in force stay '${unmasked_IN_FORCE}'")
  return()
endif()

set(ENV{ZORV_CPU} "${MASK}")
unset(ENV{ZORV_CHECK_RANDOMIZE})
string(REPLACE "," ";" programs "${PROGRAMS}")
set(failed)
foreach(program ${programs})
  execute_process(COMMAND ${EMULATOR} ${program} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message("${program} with ZORV_CPU=${MASK}: exit status ${result}\n${out}${err}")
    list(APPEND failed ${program})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "failed with ZORV_CPU=${MASK} (features in force '${masked_IN_FORCE}'): ${failed}")
endif()
message("every check program passed with ZORV_CPU=${MASK} (features in force '${masked_IN_FORCE}')")
