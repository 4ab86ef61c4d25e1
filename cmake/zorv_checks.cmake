# The one list of checked routines: check/CMakeLists.txt calls
# zorv_checked_routine once for each routine that a check program checks, and
# the check programs, the fault builds of the library
# (cmake/zorv_test_builds.cmake), the fault tests (tests/) and the fuzz tests
# (fuzz/) are all made from what it records.
#
#   zorv_checked_routine(<routine> [SOURCE <file>] STEM <stem> FAULTS <fault>...)
#     Builds check-<routine> from check/<file> (check/<routine>.cpp when
#     SOURCE is not given) and installs it.  <routine> is the exported
#     __zorvn_<routine>, defined in zorv/<stem>.cpp; each <fault> is a source
#     tests/faults/<fault>.cpp that defines the routine with a deliberate
#     fault, which the check must catch.  A fault may instead replace a
#     function inside the library that the routine calls, named in a line of
#     its source "// Replaces: <function> in zorv/<stem>.cpp" (the function
#     by its name without namespace; the source defines it in the library's
#     namespace).
#
# What it records, in global properties:
#   ZORV_CHECKED_ROUTINES         the routines, in the order of the calls
#   ZORV_CHECKED_FAULTS           every fault of every routine
#   ZORV_FAULT_<fault>_ROUTINE    the routine whose check must catch <fault>
#   ZORV_FAULT_<fault>_FUNCTION   the function that <fault> replaces
#   ZORV_FAULT_<fault>_STEM       the stem of the source that defines it
#   ZORV_CHECK_PROGRAMS           the check programs (to install them)

function(zorv_checked_routine routine)
  cmake_parse_arguments(ARG "" "SOURCE;STEM" "FAULTS" ${ARGN})
  if(NOT ARG_STEM OR NOT ARG_FAULTS)
    message(FATAL_ERROR "zorv_checked_routine(${routine}) needs a STEM and at least one of FAULTS")
  endif()
  if(NOT ARG_SOURCE)
    set(ARG_SOURCE ${routine}.cpp)
  endif()
  add_executable(check-${routine} ${PROJECT_SOURCE_DIR}/check/${ARG_SOURCE})
  target_link_libraries(check-${routine} PRIVATE checksupport)
  set_target_properties(check-${routine} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORV_CHECK_PROGRAMS check-${routine})
  set_property(GLOBAL APPEND PROPERTY ZORV_CHECKED_ROUTINES ${routine})
  foreach(fault ${ARG_FAULTS})
    set(function __zorvn_${routine})
    set(stem ${ARG_STEM})
    set(source ${PROJECT_SOURCE_DIR}/tests/faults/${fault}.cpp)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} replaces REGEX "^// Replaces: ")
    if(replaces)
      if(NOT replaces MATCHES "^// Replaces: ([A-Za-z_][A-Za-z_0-9]*) in zorv/([a-z_0-9]+)\\.cpp$")
        message(FATAL_ERROR "${source}: expected '// Replaces: <function> in zorv/<stem>.cpp', not '${replaces}'")
      endif()
      set(function ${CMAKE_MATCH_1})
      set(stem ${CMAKE_MATCH_2})
    endif()
    set_property(GLOBAL APPEND PROPERTY ZORV_CHECKED_FAULTS ${fault})
    set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_ROUTINE ${routine})
    set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_FUNCTION ${function})
    set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_STEM ${stem})
  endforeach()
endfunction()

# zorv_fault_routine(<fault> <variable>): sets <variable> to the routine
# that <fault> replaces.
function(zorv_fault_routine fault variable)
  get_property(routine GLOBAL PROPERTY ZORV_FAULT_${fault}_ROUTINE)
  set(${variable} ${routine} PARENT_SCOPE)
endfunction()
