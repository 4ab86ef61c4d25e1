# Runs FUZZER (fuzz-limbs) for at most SECONDS seconds on the build of the
# library in LIBRARY, whose ROUTINE has a deliberate fault, fuzzing ROUTINE
# alone (other routines of the library call some of them, cmp and add_n for
# instance, and would fail first), from the seed corpus CORPUS, with the
# fixed random seed 1 so that a run can be repeated, and with libFuzzer's
# value profile, which takes a comparison that comes closer to true (a size
# or a count nearer the fault's) as progress.  It must stop on that fault: a
# crash with the checks' dump ("Bad result from <ROUTINE>") and the input
# kept in a crash file.  New inputs and the crash file go to WORK, emptied
# first.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
set(ENV{LD_LIBRARY_PATH} ${LIBRARY})
set(ENV{ZORV_FUZZ_ROUTINES} ${ROUTINE})
execute_process(
  COMMAND ${FUZZER} ${WORK}/corpus ${CORPUS} -seed=1 -use_value_profile=1 -max_total_time=${SECONDS}
          -artifact_prefix=${WORK}/ -print_final_stats=1
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "${SECONDS} s of fuzzing did not find the fault of ${ROUTINE} (${executed})")
endif()
if(NOT err MATCHES "\nBad result from ${ROUTINE}\n")
  message(FATAL_ERROR "the fuzzer stopped, but not on the fault of ${ROUTINE}:\n${err}")
endif()
file(GLOB crashes ${WORK}/crash-*)
if(NOT crashes)
  message(FATAL_ERROR "no crash file in ${WORK}:\n${err}")
endif()
