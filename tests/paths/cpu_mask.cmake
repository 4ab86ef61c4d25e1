# ZORV_CPU as the library reads it when it loads: each word that it does not
# know reported once, in one line on stderr, the rest of the mask applied,
# and nothing reported for a mask it knows entirely.
#
#   cmake -DPROGRAM=<cpu-features> [-DEMULATOR=<runner>] -P cpu_mask.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../driver/run_check.cmake)  # expect_equal

# run(<prefix> [<mask>]): runs the program with ZORV_CPU set to <mask> (unset
# without it) and sets <prefix>_FOUND and <prefix>_IN_FORCE to the lists of
# features it prints, and <prefix>_ERR to its standard error.
function(run prefix)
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


run(unset)
expect_equal("unset: features in force" "${unset_IN_FORCE}" "${unset_FOUND}")
expect_equal("unset: standard error" "${unset_ERR}" "")

run(portable portable)
expect_equal("portable: features in force" "${portable_IN_FORCE}" "")
expect_equal("portable: standard error" "${portable_ERR}" "")

# Unknown words, an empty one and a word that would turn a feature on, among
# words that turn two off.
set(mask "-adx,bogus,-avx2,,+bmi2")
run(mixed "${mask}")
set(expected ${mixed_FOUND})
list(REMOVE_ITEM expected adx avx2)
expect_equal("${mask}: features in force" "${mixed_IN_FORCE}" "${expected}")
expect_equal("${mask}: standard error" "${mixed_ERR}"
  "libzorv: ZORV_CPU: ignoring 'bogus'\nlibzorv: ZORV_CPU: ignoring '+bmi2'\n")
