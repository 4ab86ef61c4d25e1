# The test builds of the library, each in a directory of its own under the
# library's own file name, and the means to put one under a program.
#
# Linux: a program finds the library through its RUNPATH, which
# LD_LIBRARY_PATH overrides.  Windows takes the libzorv-10.dll of a
# program's own directory first, so there a build is put under a program by
# a copy of the program in the build's directory.

set(ZORV_FAULTS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/faults)
set(ZORV_FAULTS_DIR ${PROJECT_BINARY_DIR}/faults)
set(ZORV_PORTABLE_DIR ${PROJECT_BINARY_DIR}/variants/portable)

# The directories above are set for every directory that includes this
# module; the builds and functions below are made once, by the first.
include_guard(GLOBAL)

# Builds with one deliberate fault each, which the checks and the reference
# arithmetic must catch.
zorv_library(zorv_fault_addaddmul ${ZORV_FAULTS_DIR}/addaddmul
  WITHOUT addaddmul SOURCES ${ZORV_FAULTS_SOURCE_DIR}/addaddmul_high_limb.cpp)
zorv_library(zorv_fault_version ${ZORV_FAULTS_DIR}/version
  WITHOUT version SOURCES ${ZORV_FAULTS_SOURCE_DIR}/version_other.cpp)
zorv_library(zorv_fault_toom ${ZORV_FAULTS_DIR}/toom
  WITHOUT toom SOURCES ${ZORV_FAULTS_SOURCE_DIR}/toom_wrong_product.cpp)

# For each routine that a check program checks, a build in which that
# routine alone has a fault that random limbs seldom reach, in
# ${ZORV_FAULTS_DIR}/<routine>: routine, the stem of its source in zorv/,
# and the fault's source in tests/faults.
set(ZORV_ROUTINE_FAULTS
  add_n:add:add_n_carry_through_ones
  sub_n:add:sub_n_borrow_through_equal
  add_1:add:add_1_short_carry
  sub_1:add:sub_1_short_borrow
  cmp:add:cmp_lowest_limb
  zero_p:add:zero_p_top_limb
  copyi:add:copyi_size_45
  mul_1:mul:mul_1_all_ones
  addmul_1:mul:addmul_1_carry_past_ones
  lshift:shift:lshift_count_63
  rshift:shift:rshift_count_1
  mod_1:div:mod_1_divisor_1
  sbpi1_bdiv_q:div:sbpi1_bdiv_q_lost_borrow
  toom22_mul:toom:toom22_mul_size_44
  toom33_mul:toom:toom33_mul_size_5
  toom44_mul:toom:toom44_mul_size_10
  toom6h_mul:toom:toom6h_mul_size_1495)
foreach(entry ${ZORV_ROUTINE_FAULTS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 routine)
  list(GET parts 1 stem)
  list(GET parts 2 fault)
  zorv_fault_library(zorv_fault_${routine} ${ZORV_FAULTS_DIR}/${routine}
    ROUTINE __zorvn_${routine} IN ${stem} FAULT ${ZORV_FAULTS_SOURCE_DIR}/${fault}.cpp)
endforeach()

# For the fuzz targets of the text conversions and the formatted output, a
# build each whose routine has a fault that only rare text or numbers reach,
# in ${ZORV_FAULTS_DIR}/<fault>: routine, the stem of its source in zorv/ and
# the fault's source in tests/faults.
if(ZORV_FUZZ)
  foreach(entry
      __zorvf_set_str:float:f_set_str_far_odd_power
      __zorvq_set_str:rational:q_set_str_denominator_limb_power
      __zorvz_set_str:mpz:z_set_str_upper_prefix_low_limb
      __zorv_snprintf:printf:snprintf_all_ones_top_limb_zero_flag
      __zorv_snprintf:printf:snprintf_zero_top_limb_no_alternate
      __zorv_snprintf:printf:snprintf_top_limb_one_no_plus)
    string(REGEX MATCH "^(.*):(.*):(.*)$" parts ${entry})
    zorv_fault_library(zorv_fault_${CMAKE_MATCH_3} ${ZORV_FAULTS_DIR}/${CMAKE_MATCH_3}
      ROUTINE ${CMAKE_MATCH_1} IN ${CMAKE_MATCH_2} FAULT ${ZORV_FAULTS_SOURCE_DIR}/${CMAKE_MATCH_3}.cpp)
  endforeach()
endif()

# The library without its assembly loops, so that the portable C++ paths are
# checked on machines that would otherwise take the fast ones.
zorv_library(zorv_portable ${ZORV_PORTABLE_DIR} WITHOUT addaddmul SOURCES ${ZORV_SOURCE_DIR}/addaddmul.cpp)
target_compile_definitions(zorv_portable PRIVATE ZORV_NO_ASM)

# copy_beside(TARGET DIRECTORY): on Windows, a copy of the program TARGET in
# DIRECTORY, made with every build.
function(copy_beside target directory)
  get_filename_component(library ${directory} NAME)
  set(copy ${directory}/${target}${CMAKE_EXECUTABLE_SUFFIX})
  add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${copy}
    DEPENDS ${target} VERBATIM)
  add_custom_target(${target}-beside-${library} ALL DEPENDS ${copy})
endfunction()

# variant_test(NAME PROGRAM DIRECTORY [ARGS ...] [ENVIRONMENT ...]): a test
# that runs PROGRAM with the library build in DIRECTORY underneath.
function(variant_test name program directory)
  cmake_parse_arguments(ARG "" "" "ARGS;ENVIRONMENT" ${ARGN})
  if(WIN32)
    copy_beside(${program} ${directory})
    add_test(NAME ${name}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${directory}/${program}${CMAKE_EXECUTABLE_SUFFIX} ${ARG_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${program} ${ARG_ARGS})
    list(APPEND ARG_ENVIRONMENT LD_LIBRARY_PATH=${directory})
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
