# The shards of a zorv-check (CHECK) run, chosen by --shard or by the
# sharding variables of GoogleTest, Bazel or a Kubernetes Indexed Job
# (JOB_COMPLETION_INDEX, with JOB_COMPLETIONS), together take the cases of the
# whole run, each once; --case draws a case as the whole run draws it; and
# settings that disagree are refused.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(run add_n sbpi1_bdiv_q toom22_mul --sizes 1-40 --cases 100 --seed 77 --list)
set(seed_line "Re-seeding with ZORV_CHECK_RANDOMIZE=77\n")

# list_cases(<variable> <argument>...): the cases that the run lists, one
# "<routine> <case> <sizes>" a line.
function(list_cases variable)
  run_check(listed UNSET ARGS ${run} ${ARGN})
  expect_equal("'${ARGN}': exit status" "${listed_RESULT}" "0")
  string(FIND "${listed_OUT}" "${seed_line}" at)
  expect_equal("'${ARGN}': seed line first" "${at}" "0")
  string(LENGTH "${seed_line}" skip)
  string(SUBSTRING "${listed_OUT}" ${skip} -1 cases)
  set(${variable} "${cases}" PARENT_SCOPE)
endfunction()

list_cases(whole)
string(REGEX MATCHALL "[^\n]+" whole_lines "${whole}")
list(LENGTH whole_lines count)
expect_equal("cases of the whole run" "${count}" "300")

set(shards)
foreach(k 1 2 3)
  list_cases(shard_${k} --shard ${k}/3)
  string(REGEX MATCHALL "[^\n]+" lines "${shard_${k}}")
  foreach(line ${lines})
    string(REGEX MATCH "^[a-z0-9_]+ ([0-9]+) " number "${line}")
    math(EXPR remainder "${CMAKE_MATCH_1} % 3 + 1")
    expect_equal("shard ${k}/3: '${line}'" "${remainder}" "${k}")
  endforeach()
  list(APPEND shards ${lines})
endforeach()
list(SORT shards)
list(SORT whole_lines)
expect_equal("shards 1/3, 2/3 and 3/3 together" "${shards}" "${whole_lines}")

# Each case alone, drawn as in the whole run.
foreach(line IN ITEMS "add_n 0" "sbpi1_bdiv_q 37" "toom22_mul 99")
  string(REGEX MATCH "^([a-z0-9_]+) ([0-9]+)$" _ "${line}")
  run_check(alone UNSET ARGS ${CMAKE_MATCH_1} --sizes 1-40 --seed 77 --list --case ${CMAKE_MATCH_2})
  string(REGEX MATCH "\n(${line} [^\n]+\n)" _ "\n${whole}")
  expect_equal("case ${line} alone" "${alone_OUT}" "${seed_line}${CMAKE_MATCH_1}")
endforeach()

# The sharding variables, each index from 0; Bazel's status file touched
# (named relative to the working directory, which a Windows build's
# programs see too).
set(status_file zorv-check-shard-status)
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${status_file})
foreach(pair GTEST_SHARD_INDEX/GTEST_TOTAL_SHARDS TEST_SHARD_INDEX/TEST_TOTAL_SHARDS JOB_COMPLETION_INDEX/JOB_COMPLETIONS)
  string(REPLACE "/" ";" names ${pair})
  list(GET names 0 index_name)
  list(GET names 1 count_name)
  set(ENV{${index_name}} 1)
  set(ENV{${count_name}} 3)
  list_cases(by_variables)
  expect_equal("${pair} 1/3" "${by_variables}" "${shard_2}")
  list_cases(agreeing --shard 2/3)
  expect_equal("${pair} 1/3 and --shard 2/3" "${agreeing}" "${shard_2}")
  run_check(disagreeing UNSET ARGS ${run} --shard 1/3)
  expect_equal("${pair} 1/3 and --shard 1/3: exit status" "${disagreeing_RESULT}" "2")
  expect_equal("${pair} 1/3 and --shard 1/3: standard error" "${disagreeing_ERR}"
    "zorv-check: --shard 1/3 and ${index_name}=1, ${count_name}=3 choose different shards\n")
  # A case given by its number runs whatever the shard.
  run_check(one UNSET ARGS add_n --sizes 1-40 --seed 77 --list --case 0)
  expect_equal("${pair}: --case 0" "${one_OUT}" "${seed_line}add_n 0 1\n")
  unset(ENV{${count_name}})
  run_check(half UNSET ARGS ${run})
  expect_equal("${index_name} alone: standard error" "${half_ERR}"
    "zorv-check: ${index_name} is set without ${count_name}\n")
  unset(ENV{${index_name}})

  if(index_name STREQUAL "TEST_SHARD_INDEX")
    set(ENV{TEST_SHARD_STATUS_FILE} ${status_file})
    run_check(status UNSET ARGS ${run})
    unset(ENV{TEST_SHARD_STATUS_FILE})
    if(NOT EXISTS ${CMAKE_CURRENT_BINARY_DIR}/${status_file})
      message(FATAL_ERROR "TEST_SHARD_STATUS_FILE not touched")
    endif()
  endif()
endforeach()

set(ENV{GTEST_SHARD_INDEX} 0)
set(ENV{GTEST_TOTAL_SHARDS} 2)
set(ENV{TEST_SHARD_INDEX} 1)
set(ENV{TEST_TOTAL_SHARDS} 2)
run_check(both UNSET ARGS ${run})
expect_equal("GoogleTest's and Bazel's variables apart" "${both_ERR}" "zorv-check: GTEST_SHARD_INDEX=0, \
GTEST_TOTAL_SHARDS=2 and TEST_SHARD_INDEX=1, TEST_TOTAL_SHARDS=2 choose different shards\n")
set(ENV{GTEST_SHARD_INDEX} 2)
run_check(beyond UNSET ARGS ${run})
expect_equal("index beyond the count" "${beyond_ERR}" "zorv-check: GTEST_SHARD_INDEX=2, GTEST_TOTAL_SHARDS=2: the \
index must be a number below the count of shards\n")
