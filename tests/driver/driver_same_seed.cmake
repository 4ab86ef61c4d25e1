# One seed draws one sequence of cases: under the faulty library the dump of a
# seed is the same on every run and differs from that of another seed, and
# the seed that a random run prints reproduces that run.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
set(faulty ${FAULTS}/addaddmul_high_limb)

run_check(first SEED 12345 LIBRARY ${faulty})
run_check(again SEED 12345 LIBRARY ${faulty})
run_check(other SEED 12346 LIBRARY ${faulty})
expect_aborted("seed 12345" "${first_RESULT}")
expect_equal("dump of seed 12345, second run" "${again_ERR}" "${first_ERR}")
if(other_ERR STREQUAL first_ERR)
  message(FATAL_ERROR "seeds 12345 and 12346 gave the same dump")
endif()

run_check(random SEED 1 LIBRARY ${faulty})
if(NOT random_OUT MATCHES "^Seed ZORV_CHECK_RANDOMIZE=([0-9]+) ")
  message(FATAL_ERROR "no seed line: '${random_OUT}'")
endif()
set(seed ${CMAKE_MATCH_1})
if(seed STREQUAL "0" OR seed STREQUAL "1")
  return()  # these two values ask for a random seed again
endif()
run_check(replay SEED ${seed} LIBRARY ${faulty})
expect_equal("replay of seed ${seed}: dump" "${replay_ERR}" "${random_ERR}")
expect_equal("replay of seed ${seed}: re-seeding line" "${replay_OUT}" "Re-seeding with ZORV_CHECK_RANDOMIZE=${seed}\n")
