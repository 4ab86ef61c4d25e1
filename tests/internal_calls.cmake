# No object of the library refers to an exported routine: every call from
# one routine of the library to another goes through the internal name
# (zorv/internal.h), so that a program, a preloaded library or a test build
# that replaces one exported routine changes that routine alone.  The
# relocations of each object (objdump -r) name every symbol it refers to.
# The exported variables are read through their exported names, as they
# must be, and are not looked for.
#
#   cmake -DHEADER=zorv.h -DOBJDUMP=objdump -P internal_calls.cmake OBJECT...
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/zorv_exports.cmake)
zorv_header_exports(${HEADER} functions data)

zorv_script_arguments(objects)
if(NOT objects)
  message(FATAL_ERROR "no object given")
endif()

set(failures 0)
foreach(object ${objects})
  execute_process(COMMAND ${OBJDUMP} -r ${object} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot read the relocations of ${object}")
  endif()
  # "offset type symbol[+-addend]", one relocation a line.
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(referred)
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-fA-F]+[ \t]+[A-Za-z0-9_]+[ \t]+([A-Za-z_.$][A-Za-z0-9_.$]*)")
      list(APPEND referred ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES referred)
  set(exported ${referred})
  list(FILTER exported INCLUDE REGEX "^__zorv")
  set(calls)
  foreach(name ${exported})
    if(name IN_LIST functions)
      list(APPEND calls ${name})
    endif()
  endforeach()
  if(calls)
    math(EXPR failures "${failures} + 1")
    list(JOIN calls ", " calls)
    message("${object} refers to the exported ${calls}")
  endif()
endforeach()
list(LENGTH objects count)
if(failures)
  message(FATAL_ERROR "${failures} of the ${count} objects of the library refer to exported routines; "
    "call their internal names (zorv/internal.h)")
endif()
message("none of the ${count} objects of the library refers to an exported routine")
