# A usage error of zorv-check (CHECK) ends it with status 2 and one line on
# standard error, before it runs or prints anything else.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

# expect_usage_error(<line> <argument>...): the run with those arguments
# writes "zorv-check: <line>"; a line that begins with ~ is a regular
# expression of it.
function(expect_usage_error line)
  run_check(usage UNSET ARGS ${ARGN})
  expect_equal("'${ARGN}': exit status" "${usage_RESULT}" "2")
  expect_equal("'${ARGN}': standard output" "${usage_OUT}" "")
  if(NOT usage_ERR MATCHES "^zorv-check: ([^\n]*)\n$")
    message(FATAL_ERROR "'${ARGN}': not one line: '${usage_ERR}'")
  endif()
  set(got "${CMAKE_MATCH_1}")
  if(line MATCHES "^~")
    string(SUBSTRING "${line}" 1 -1 pattern)
    if(NOT got MATCHES "${pattern}")
      message(FATAL_ERROR "'${ARGN}': '${got}' does not match '${pattern}'")
    endif()
  else()
    expect_equal("'${ARGN}': the line" "${got}" "${line}")
  endif()
endfunction()

# The routines known are those of the descriptors, as the build read them
# (ROUTINES, separated by commas), by their fuzz number.
string(REPLACE "," ", " known "${ROUTINES}")
expect_usage_error("unknown routine 'foo'; known: ${known}, all" add_n foo)
expect_usage_error("size 0 is below the least size of add_n, 1" add_n --sizes 0-5)
expect_usage_error("size 30001 is above the greatest size of toom33_mul, 30000" cmp toom33_mul --sizes 5-30001)
expect_usage_error("size 99999999999999 is above the greatest size of sbpi1_bdiv_q, 10000"
  sbpi1_bdiv_q --sizes 99999999999999)
expect_usage_error("size 000 is below the least size of add_1, 1" add_1 --sizes 000-5)
foreach(seed 12x abc 0x " 5")
  expect_usage_error("--seed ${seed}: give a number (decimal, 0x hexadecimal, 0b binary or 0 octal)"
    add_n --seed ${seed})
endforeach()
foreach(sizes 7-5 1,,3 1-2-3 x)
  expect_usage_error("--sizes ${sizes}: give N, A-B with A <= B, or A,B,C" add_n --sizes ${sizes})
endforeach()
expect_usage_error("--for 10: give a duration such as 90s, 10m, 1h or 1h30m" add_n --for 10)
expect_usage_error("--for 10d: the units are s, m and h" add_n --for 10d)
expect_usage_error("--shard 4/3: give K/N with 1 <= K <= N" add_n --shard 4/3)
expect_usage_error("--shard 0/3: give K/N with 1 <= K <= N" add_n --shard 0/3)
expect_usage_error("--shard 2/3: the shards of a run need its --seed" add_n --shard 2/3)
expect_usage_error("~^--[a-z]+ excludes --[a-z]+$" add_n --case 3 --cases 5)
expect_usage_error("~^--[a-z]+ excludes --[a-z]+$" add_n --case 3 --shard 1/2)
expect_usage_error("~^--[a-z]+ excludes --[a-z]+$" add_n --list --for 1m)
expect_usage_error("~^--cases: .*2147483648" add_n --cases 2147483649)
expect_usage_error("~^--case: " add_n --case -1)
expect_usage_error("~--bogus" add_n --bogus)
expect_usage_error("~^routines is required$")

# The help is no error.
run_check(help UNSET ARGS --help)
expect_equal("--help: exit status" "${help_RESULT}" "0")
if(NOT help_OUT MATCHES "Usage: zorv-check .*toom33_mul +n, of both operands: 0 to 30000")
  message(FATAL_ERROR "--help: '${help_OUT}'")
endif()
