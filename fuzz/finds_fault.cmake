# Runs FUZZER for at most SECONDS seconds on the build of the library in
# LIBRARY, which has a deliberate fault, from the seed corpus CORPUS, with
# the dictionary DICT when one is given, with the random seed SEED (1 unless
# given) so that a run can be repeated, and with the further libFuzzer
# options in OPTIONS (separated by spaces).  ROUTINES, when given, goes to
# fuzz-limbs as ZORV_FUZZ_ROUTINES.  The run must stop on the fault: a crash
# whose report has a line that matches EXPECT (a regular expression), and
# the input kept in a crash file.  New inputs and the crash file go to WORK,
# emptied first.
if(NOT DEFINED SEED)
  set(SEED 1)
endif()
separate_arguments(options UNIX_COMMAND "${OPTIONS}")
list(APPEND options -seed=${SEED} -max_total_time=${SECONDS} -artifact_prefix=${WORK}/ -print_final_stats=1)
if(DEFINED DICT)
  list(APPEND options -dict=${DICT})
endif()
if(DEFINED ROUTINES)
  set(ENV{ZORV_FUZZ_ROUTINES} ${ROUTINES})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
set(ENV{LD_LIBRARY_PATH} ${LIBRARY})
string(TIMESTAMP start %s)
execute_process(COMMAND ${FUZZER} ${WORK}/corpus ${CORPUS} ${options}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(TIMESTAMP stop %s)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "${SECONDS} s of fuzzing did not find the fault of ${LIBRARY} (${executed})")
endif()
if(NOT err MATCHES "\n${EXPECT}\n")
  message(FATAL_ERROR "the fuzzer stopped, but not on the fault of ${LIBRARY}:\n${err}")
endif()
file(GLOB crashes ${WORK}/crash-*)
if(NOT crashes)
  message(FATAL_ERROR "no crash file in ${WORK}:\n${err}")
endif()
math(EXPR seconds "${stop} - ${start}")
message("found the fault of ${LIBRARY} in ${seconds} s with -seed=${SEED}")
