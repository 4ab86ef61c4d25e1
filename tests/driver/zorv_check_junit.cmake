# zorv-check (CHECK) with --junit writes a JUnit XML report that an XML
# parser reads (PYTHON runs junit_reports.py, with Python's xml.etree): for
# a run that passes; under a library whose sub_n reads past s2 for an odd
# size (tests/faults/sub_n_reads_past_end.cpp), for a run that goes on
# after its failures and for one that stops at the first; and under one
# whose mul_1 ends the process at 77 limbs. Each report agrees with the
# run's cases (--list) and its standard error, and the reports of a run's
# shards add up to that of the whole run.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(reader ${CMAKE_CURRENT_LIST_DIR}/junit_reports.py)

# read_reports(<prefix> <argument>...): runs junit_reports.py and sets
# <prefix>_RESULT, <prefix>_OUT and <prefix>_ERR.
function(read_reports prefix)
  execute_process(COMMAND ${PYTHON} ${reader} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${prefix}_RESULT "${result}" PARENT_SCOPE)
  set(${prefix}_OUT "${out}" PARENT_SCOPE)
  set(${prefix}_ERR "${err}" PARENT_SCOPE)
endfunction()

# run_with_report(<name> <library or ""> <status> <how it ends> <argument>...):
# runs zorv-check with those arguments and --junit junit-<name>.xml, expects
# that exit status, and checks the report against the run's list of cases
# and its standard error (<how it ends>: "", --stopped or --aborted, as
# junit_reports.py takes it).
function(run_with_report name library status end)
  run_check(listed UNSET ARGS ${ARGN} --list)
  file(WRITE junit-${name}-listed.txt "${listed_OUT}")
  file(REMOVE junit-${name}.xml)
  run_check(run UNSET LIBRARY "${library}" ARGS ${ARGN} --junit junit-${name}.xml)
  if(end STREQUAL "--aborted")
    expect_aborted("${name}" "${run_RESULT}")
  else()
    expect_equal("${name}: exit status" "${run_RESULT}" "${status}")
  endif()
  file(WRITE junit-${name}-stderr.txt "${run_ERR}")
  read_reports(read check junit-${name}.xml junit-${name}-listed.txt junit-${name}-stderr.txt ${end})
  expect_equal("${name}: the report read" "${read_RESULT}${read_ERR}" "0")
endfunction()

set(faulty ${FAULTS}/sub_n_reads_past_end)
set(passing add_n sbpi1_bdiv_q toom22_mul --sizes 1-40 --cases 60 --seed 7)
set(failing add_n sub_n --sizes 2-9 --cases 100 --seed 99)
run_with_report(passes "" 0 "" ${passing})
run_with_report(keeps-going ${faulty} 1 "" ${failing} --keep-going)
# More failing cases in a test case than it keeps the dumps of.
file(READ junit-keeps-going.xml report)
if(NOT report MATCHES "\nand [0-9]+ more\n</failure>")
  message(FATAL_ERROR "keeps-going: no test case with more failures than it shows")
endif()
run_with_report(stops ${faulty} 1 --stopped ${failing})
run_with_report(aborts ${FAULTS}/mul_1_asserts_at_size_77 1 --aborted mul_1 --sizes 70-80 --cases 11 --seed 5)

# The shards of a run add up to it, passing or failing; the failing cases
# are named with the report of the shard that ran each.
foreach(k 1 2)
  run_check(shard UNSET ARGS ${passing} --shard ${k}/2 --junit junit-passes-${k}.xml)
  expect_equal("passes, shard ${k}/2: exit status" "${shard_RESULT}" "0")
endforeach()
read_reports(union union junit-passes.xml junit-passes-1.xml junit-passes-2.xml)
expect_equal("passes: the shards' union" "${union_RESULT}: ${union_OUT}${union_ERR}"
  "0: 2 shards: 180 cases, 0 failed, as in the whole run\n")
set(expected)
foreach(k 1 2 3)
  run_check(shard UNSET LIBRARY ${faulty} ARGS ${failing} --keep-going --shard ${k}/3 --junit junit-keeps-going-${k}.xml)
  expect_equal("keeps-going, shard ${k}/3: exit status" "${shard_RESULT}" "1")
  string(REGEX MATCHALL "zorv-check [^\n]+" lines "${shard_ERR}")
  foreach(line ${lines})
    string(APPEND expected "junit-keeps-going-${k}.xml: ${line}\n")
  endforeach()
endforeach()
read_reports(union union junit-keeps-going.xml junit-keeps-going-1.xml junit-keeps-going-2.xml
  junit-keeps-going-3.xml)
if(NOT union_OUT MATCHES "^3 shards: 200 cases, ([0-9]+) failed, as in the whole run\n" OR NOT union_ERR STREQUAL "")
  message(FATAL_ERROR "keeps-going: the shards' union: '${union_OUT}${union_ERR}'")
endif()
string(LENGTH "${CMAKE_MATCH_0}" skip)
string(SUBSTRING "${union_OUT}" ${skip} -1 named)
expect_equal("keeps-going: the shards' union, exit status" "${union_RESULT}" "1")
expect_equal("keeps-going: the shards' failing cases" "${named}" "${expected}")
# A shard's report that misses a case does not add up.
read_reports(union union junit-keeps-going.xml junit-keeps-going-1.xml junit-keeps-going-2.xml)
if(NOT "${union_RESULT}: ${union_ERR}" MATCHES "^3: junit_reports.py: [a-z_0-9]+ sizes [0-9-]+: cases: got [0-9]+, \
expected [0-9]+\n$")
  message(FATAL_ERROR "two shards of three: '${union_RESULT}: ${union_ERR}'")
endif()

# A report that cannot be written is a usage error; --list writes none.
run_check(unwritable UNSET ARGS add_n --cases 1 --junit no-such-directory/report.xml)
expect_equal("unwritable report: exit status" "${unwritable_RESULT}" "2")
expect_equal("unwritable report: standard error" "${unwritable_ERR}"
  "zorv-check: --junit no-such-directory/report.xml: cannot write the file\n")
run_check(listing UNSET ARGS add_n --list --junit junit-listing.xml)
expect_equal("--list --junit: exit status" "${listing_RESULT}" "2")
