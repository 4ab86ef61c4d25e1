# The Windows check prints what the build machine's check prints, byte for
# byte once Windows' CR LF reads as LF: the re-seeding line for seeds of every
# width, the seed line of a random run given back as a seed, the dump of the
# faulty library and the version mismatch.  CHECK, EMULATOR and FAULTS are
# those of the Windows build, NATIVE_CHECK and NATIVE_FAULTS those of the
# native one.  Given ZORV_CHECK and NATIVE_ZORV_CHECK, zorv-check of both
# builds must list the same cases and find a fault with the same dump.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(windows_check ${CHECK})
set(windows_emulator ${EMULATOR})
set(windows_faults ${FAULTS})

# run_both(<what> <run_check arguments>...) with LIBRARY given as a name under
# the faults directories; sets windows_OUT and windows_ERR.
function(run_both what)
  cmake_parse_arguments(ARG "" "FAULT" "" ${ARGN})
  set(CHECK ${NATIVE_CHECK})
  set(EMULATOR "")
  set(native_args ${ARG_UNPARSED_ARGUMENTS})
  set(windows_args ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_FAULT)
    list(APPEND native_args LIBRARY ${NATIVE_FAULTS}/${ARG_FAULT})
    list(APPEND windows_args LIBRARY ${windows_faults}/${ARG_FAULT})
  endif()
  run_check(native ${native_args})
  set(CHECK ${windows_check})
  set(EMULATOR ${windows_emulator})
  run_check(windows ${windows_args})
  expect_equal("${what}: standard output" "${windows_OUT}" "${native_OUT}")
  expect_equal("${what}: standard error" "${windows_ERR}" "${native_ERR}")
  if(native_RESULT STREQUAL "0")
    expect_equal("${what}: exit status" "${windows_RESULT}" "0")
  else()
    expect_aborted("${what}: Windows" "${windows_RESULT}")
  endif()
  set(windows_OUT "${windows_OUT}" PARENT_SCOPE)
  set(windows_ERR "${windows_ERR}" PARENT_SCOPE)
endfunction()

run_both("default seed" UNSET FAULT addaddmul_high_limb)
foreach(seed 12345 0x3039 -5 4294967295 4294967296 0xfedcba9876543210 123456789012345678901234567890)
  run_both("seed ${seed}" SEED ${seed} FAULT addaddmul_high_limb)
endforeach()
run_both("other version" UNSET FAULT version)

# On Windows a random run seeds from the time of day: a 32-bit seed, which
# the build machine's check takes back and draws the same cases from.
run_check(random SEED 1 LIBRARY ${windows_faults}/addaddmul_high_limb)
if(NOT random_OUT MATCHES "^Seed ZORV_CHECK_RANDOMIZE=([0-9]+) \\(include this in bug reports\\)\n$")
  message(FATAL_ERROR "no seed line: '${random_OUT}'")
endif()
set(seed ${CMAKE_MATCH_1})
if(seed GREATER 4294967295)
  message(FATAL_ERROR "time-of-day seed ${seed} is wider than 32 bits")
endif()
if(NOT seed STREQUAL "0" AND NOT seed STREQUAL "1")  # these two ask for a random seed again
  run_both("time-of-day seed ${seed}" SEED ${seed} FAULT addaddmul_high_limb)
  expect_equal("time-of-day seed ${seed}: dump of the random run" "${windows_ERR}" "${random_ERR}")
endif()

if(ZORV_CHECK AND EXISTS "${NATIVE_ZORV_CHECK}")
  set(windows_check ${ZORV_CHECK})
  set(NATIVE_CHECK ${NATIVE_ZORV_CHECK})
  run_both("zorv-check cases" UNSET ARGS all --sizes 1-300 --cases 40 --seed 0xfedcba9876543210 --list)
  run_both("zorv-check fault" UNSET FAULT toom33_mul_size_5092
    ARGS toom33_mul --sizes 5000-6000 --seed 12345 --case 1000382)
endif()
