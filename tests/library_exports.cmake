# Each build of the library given after the script exports exactly the names
# that zorv.h declares: none missing, nothing else.  Linux: the dynamic symbol
# table (nm -D); Windows: the DLL's export table (objdump -p).
#
#   cmake -DHEADER=zorv.h -DNM=nm -DOBJDUMP=objdump -DWINDOWS=<bool>
#         -P library_exports.cmake LIBRARY...
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/zorv_exports.cmake)
zorv_header_exports(${HEADER} functions data)
set(declared ${functions} ${data})
list(SORT declared)

# The libraries are the arguments after the script's name, which follows -P.
zorv_script_arguments(libraries)
if(NOT libraries)
  message(FATAL_ERROR "no library given")
endif()

set(failures 0)
foreach(library ${libraries})
  if(WINDOWS)
    execute_process(COMMAND ${OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    # The names follow "[Ordinal/Name Pointer] Table", one "[ n] name" a line
    # up to an empty line (other tables list "[ n]" lines too).
    string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" dump "${dump}")
    string(REGEX REPLACE "\n\n.*" "" dump "${dump}")
    string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${dump}")
    list(TRANSFORM entries REPLACE "^\\[ *[0-9]+\\] " "")
  else()
    execute_process(COMMAND ${NM} -D --defined-only ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    # "address type name", one symbol a line.
    string(REGEX MATCHALL "[^\n]+" entries "${dump}")
    list(TRANSFORM entries REPLACE "^.* " "")
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot read the exports of ${library}")
  endif()
  set(missing ${declared})
  set(extra ${entries})
  if(entries)
    list(REMOVE_ITEM missing ${entries})
  endif()
  list(REMOVE_ITEM extra ${declared})
  list(LENGTH entries count)
  if(missing OR extra)
    math(EXPR failures "${failures} + 1")
    message("${library}: ${count} exports\n  declared, not exported: ${missing}\n  exported, not declared: ${extra}")
  else()
    message("${library}: the ${count} declared names, nothing else")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} build(s) of the library export other names than zorv.h declares")
endif()
