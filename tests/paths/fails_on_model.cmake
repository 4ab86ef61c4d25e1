# A program that must end on an instruction that the emulated processor
# model lacks: QEMU's user-mode emulation reports "uncaught target signal 4
# (Illegal instruction)" and ends the program with that signal.  No core
# file is written.
#
#   cmake -DQEMU=<qemu-x86_64> -DMODEL=<model> -DPROGRAM=<program> [-DLIBRARY=<dir>] -P fails_on_model.cmake
if(LIBRARY)
  set(ENV{LD_LIBRARY_PATH} "${LIBRARY}")
endif()
set(ENV{ZORV_CPU} "")
execute_process(COMMAND sh -c "ulimit -c 0 && exec \"$@\"" sh ${QEMU} -cpu ${MODEL} ${PROGRAM}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "uncaught target signal 4 \\(Illegal instruction\\)")
  message(FATAL_ERROR "${PROGRAM} on ${MODEL}: exit status ${result}, expected an illegal instruction; "
    "output:\n${out}${err}")
endif()
message("${PROGRAM} on ${MODEL}: ${result}, as expected")
