# The test builds of the library, each in a directory of its own under the
# library's own file name, and the means to put one under a program.  Made
# once, from the top-level list, for the tests and the fuzz targets.
#
# Linux: a program finds the library through its RUNPATH, which
# LD_LIBRARY_PATH overrides.  Windows takes the libzorv-10.dll of a
# program's own directory first, so there a build is put under a program by
# a copy of the program in the build's directory.

set(ZORV_FAULTS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/faults)
set(ZORV_FAULTS_DIR ${PROJECT_BINARY_DIR}/faults)
set(ZORV_PORTABLE_DIR ${PROJECT_BINARY_DIR}/variants/portable)

# Builds with one deliberate fault each, which the checks and the reference
# arithmetic must catch: a version other than the header's, Toom products
# that come back wrong, and for each fault of a checked routine
# (check/CMakeLists.txt) the library with that routine, or the function
# inside the library that the fault names, replaced, in
# ${ZORV_FAULTS_DIR}/<fault>.
zorv_library(zorv_fault_version ${ZORV_FAULTS_DIR}/version
  WITHOUT version SOURCES ${ZORV_FAULTS_SOURCE_DIR}/version_other.cpp)
zorv_library(zorv_fault_toom ${ZORV_FAULTS_DIR}/toom
  WITHOUT toom SOURCES ${ZORV_FAULTS_SOURCE_DIR}/toom_wrong_product.cpp)
get_property(faults GLOBAL PROPERTY ZORV_CHECKED_FAULTS)
foreach(fault ${faults})
  get_property(function GLOBAL PROPERTY ZORV_FAULT_${fault}_FUNCTION)
  get_property(stem GLOBAL PROPERTY ZORV_FAULT_${fault}_STEM)
  zorv_fault_library(zorv_fault_${fault} ${ZORV_FAULTS_DIR}/${fault}
    ROUTINE ${function} IN ${stem} FAULT ${ZORV_FAULTS_SOURCE_DIR}/${fault}.cpp)
endforeach()

# The library with every source compiled again without its assembly
# (ZORV_NO_ASM), so that the portable paths are checked on machines that
# would otherwise take the fast ones.
zorv_library(zorv_portable ${ZORV_PORTABLE_DIR} WITHOUT ${ZORV_STEMS} SOURCES ${ZORV_SOURCES})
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
