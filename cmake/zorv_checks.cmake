# The checked routines, read from their descriptors: each family file
# check/routines/<family>.cpp holds the descriptors of the routines that
# zorv/<family>.cpp defines (check/routines.h), and each descriptor begins
#
#   {.name = "<routine>",
#    .fuzz_number = <number>,
#    .faults = {"<fault>", ...},
#    .own_program = "<source>",       (only where the routine has one)
#
# From these fields the build makes the check programs, the fault builds of
# the library (cmake/zorv_test_builds.cmake), the fault tests (tests/) and
# the fuzz tests (fuzz/).  zorv_checked_routines() reads them and records,
# in global properties:
#   ZORV_CHECKED_ROUTINES         the routines, by their fuzz number
#   ZORV_CHECKED_FAULTS           every fault of every routine
#   ZORV_FAULT_<fault>_ROUTINE    the routine whose check must catch <fault>
#   ZORV_FAULT_<fault>_FUNCTION   the function that <fault> replaces
#   ZORV_FAULT_<fault>_STEM       the source, zorv/<stem>.cpp, that defines it
#   ZORV_FUZZ_NUMBER_<routine>    the routine's fuzz number
#   ZORV_OWN_PROGRAM_<routine>    the source of its own check program, if any
#   ZORV_CHECK_PROGRAMS           the check programs (to install them)
#   ZORV_CHECK_RUNS               the programs that the tests run as the
#                                 checks: check-<routine> for each, and
#                                 check-<routine>-placements for a routine
#                                 with a program of its own
# A fault's source defines the routine anew, or instead a function inside
# the library that the routine calls, which a line of the source names:
# "// Replaces: <function> in zorv/<stem>.cpp" (the function by its name
# without namespace; the source defines it in the library's namespace).  A
# descriptor that names a fault without its source, a family without its
# library source, or a name or number twice stops the configure, naming the
# descriptor.

set(ZORV_DESCRIPTOR_PATTERN
  "\\{\\.name = \"([a-z0-9_]+)\",[ \n]*\\.fuzz_number = ([0-9]+),[ \n]*\\.faults = \\{([^}]*)\\}(,[ \n]*\\.own_program = \"([^\"]*)\")?")

# zorv_read_descriptors(<family source> <variable>): the descriptors of the
# family source as "<number>|<routine>|<fault>,...|<own program>" each.
function(zorv_read_descriptors source variable)
  file(READ ${source} text)
  string(REGEX MATCHALL "${ZORV_DESCRIPTOR_PATTERN}" descriptors "${text}")
  set(entries)
  foreach(descriptor ${descriptors})
    string(REGEX MATCH "${ZORV_DESCRIPTOR_PATTERN}" _ "${descriptor}")
    set(routine ${CMAKE_MATCH_1})
    set(number ${CMAKE_MATCH_2})
    set(own ${CMAKE_MATCH_5})
    string(REGEX MATCHALL "\"[a-z0-9_]+\"" faults "${CMAKE_MATCH_3}")
    list(TRANSFORM faults REPLACE "\"" "")
    if(NOT faults)
      message(FATAL_ERROR "${source}: the descriptor of ${routine} names no fault")
    endif()
    list(JOIN faults "," faults)
    list(APPEND entries "${number}|${routine}|${faults}|${own}")
  endforeach()
  set(${variable} ${entries} PARENT_SCOPE)
endfunction()

# zorv_checked_program(<program> <routine> <source>): a check program built
# from check/<source> and installed.
function(zorv_checked_program program routine source)
  add_executable(${program} ${PROJECT_SOURCE_DIR}/check/${source})
  target_compile_definitions(${program} PRIVATE CHECKED_ROUTINE="${routine}")
  target_link_libraries(${program} PRIVATE checksupport)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORV_CHECK_PROGRAMS ${program})
endfunction()

# zorv_fault_replaces(<fault source> <routine> <stem> <function variable>
# <stem variable>): the function that the fault source defines anew and the
# stem of the library's source that defines it: the routine and its stem,
# unless the source names another in a line "// Replaces: ...".
function(zorv_fault_replaces source routine stem function_variable stem_variable)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} replaces REGEX "^// Replaces: ")
  if(replaces)
    if(NOT replaces MATCHES "^// Replaces: ([A-Za-z_][A-Za-z_0-9]*) in zorv/([a-z_0-9]+)\\.cpp$")
      message(FATAL_ERROR "${source}: expected '// Replaces: <function> in zorv/<stem>.cpp', not '${replaces}'")
    endif()
    set(routine ${CMAKE_MATCH_1})
    set(stem ${CMAKE_MATCH_2})
  endif()
  set(${function_variable} ${routine} PARENT_SCOPE)
  set(${stem_variable} ${stem} PARENT_SCOPE)
endfunction()

function(zorv_checked_routines)
  file(GLOB families CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/check/routines/*.cpp)
  set(entries)
  foreach(source ${families})
    get_filename_component(stem ${source} NAME_WE)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/zorv/${stem}.cpp)
      message(FATAL_ERROR "check/routines/${stem}.cpp: the library has no family zorv/${stem}.cpp")
    endif()
    zorv_read_descriptors(${source} descriptors)
    foreach(descriptor ${descriptors})
      # The number padded, so that the entries sort by it.
      string(REGEX REPLACE "^([0-9]+)\\|" "000\\1|" descriptor "${descriptor}")
      string(REGEX REPLACE "^0*([0-9][0-9][0-9])\\|" "\\1|" descriptor "${descriptor}")
      list(APPEND entries "${descriptor}|${stem}")
    endforeach()
  endforeach()
  list(SORT entries)

  set(seen_numbers)
  set(seen_routines)
  foreach(entry ${entries})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 number)
    list(GET fields 1 routine)
    list(GET fields 2 faults)
    list(GET fields 3 own)
    list(GET fields 4 stem)
    math(EXPR number "${number}")
    set(where "check/routines/${stem}.cpp: the descriptor of ${routine}")
    if(number IN_LIST seen_numbers OR routine IN_LIST seen_routines)
      message(FATAL_ERROR "${where} takes a name or fuzz number that another descriptor has")
    endif()
    list(APPEND seen_numbers ${number})
    list(APPEND seen_routines ${routine})

    set_property(GLOBAL PROPERTY ZORV_OWN_PROGRAM_${routine} ${own})
    if(own)
      zorv_checked_program(check-${routine} ${routine} ${own})
      zorv_checked_program(check-${routine}-placements ${routine} program.cpp)
      set_property(GLOBAL APPEND PROPERTY ZORV_CHECK_RUNS check-${routine} check-${routine}-placements)
    else()
      zorv_checked_program(check-${routine} ${routine} program.cpp)
      set_property(GLOBAL APPEND PROPERTY ZORV_CHECK_RUNS check-${routine})
    endif()
    set_property(GLOBAL APPEND PROPERTY ZORV_CHECKED_ROUTINES ${routine})
    set_property(GLOBAL PROPERTY ZORV_FUZZ_NUMBER_${routine} ${number})
    string(REPLACE "," ";" faults "${faults}")
    foreach(fault ${faults})
      set(fault_source ${PROJECT_SOURCE_DIR}/tests/faults/${fault}.cpp)
      if(NOT EXISTS ${fault_source})
        message(FATAL_ERROR "${where} names the fault ${fault}, but tests/faults/${fault}.cpp is missing")
      endif()
      zorv_fault_replaces(${fault_source} __zorvn_${routine} ${stem} function function_stem)
      set_property(GLOBAL APPEND PROPERTY ZORV_CHECKED_FAULTS ${fault})
      set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_ROUTINE ${routine})
      set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_FUNCTION ${function})
      set_property(GLOBAL PROPERTY ZORV_FAULT_${fault}_STEM ${function_stem})
    endforeach()
  endforeach()
endfunction()

# zorv_fault_routine(<fault> <variable>): sets <variable> to the routine
# that <fault> replaces.
function(zorv_fault_routine fault variable)
  get_property(routine GLOBAL PROPERTY ZORV_FAULT_${fault}_ROUTINE)
  set(${variable} ${routine} PARENT_SCOPE)
endfunction()
