# The library's exports: the names that binding/zorv.h declares with
# ZORV_API.  Every build of the library hands this list to its linker as the
# whole of what it exports (cmake/zorv_library.cmake), and the export test
# compares what a build exports with it (tests/library_exports.cmake).
#
#   zorv_header_exports(HEADER FUNCTIONS_VAR DATA_VAR)
#     Sets FUNCTIONS_VAR to the routines and DATA_VAR to the variables that
#     HEADER declares with ZORV_API, each in the order of the header.
#
#   zorv_script_arguments(VAR)
#     In a script run as cmake -D... -P <script> ARGUMENT..., sets VAR to the
#     arguments after the script's name (the files that the export tests
#     read).

function(zorv_header_exports header functions_var data_var)
  file(READ ${header} text)
  # Comments and preprocessor lines out (the latter define ZORV_API itself).
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "\n#[^\n]*" "" text "${text}")
  # Brackets would hold a CMake list together; array bounds are not needed.
  string(REGEX REPLACE "\\[[^]]*\\]" "" text "${text}")
  # A declaration runs from ZORV_API to its semicolon; the declared name is
  # the last word before the parameter list, or of the whole declaration.
  string(REGEX MATCHALL "ZORV_API[^;]*" declarations "${text}")
  set(functions)
  set(data)
  foreach(declaration ${declarations})
    string(REGEX REPLACE "\\(.*" "" head "${declaration}")
    string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$" name "${head}")
    string(STRIP "${name}" name)
    if(NOT name MATCHES "^__zorv")
      message(FATAL_ERROR "${header}: no library name in the declaration \"${declaration}\"")
    endif()
    if(declaration MATCHES "^ZORV_API[ \t\n]+extern[ \t\n]")
      list(APPEND data ${name})
    else()
      list(APPEND functions ${name})
    endif()
  endforeach()
  set(${functions_var} ${functions} PARENT_SCOPE)
  set(${data_var} ${data} PARENT_SCOPE)
endfunction()

function(zorv_script_arguments var)
  set(arguments)
  set(after_script FALSE)
  set(previous "")
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE 1 ${last})
    if(after_script)
      list(APPEND arguments ${CMAKE_ARGV${i}})
    elseif(previous STREQUAL "-P")
      set(after_script TRUE)
    endif()
    set(previous "${CMAKE_ARGV${i}}")
  endforeach()
  set(${var} ${arguments} PARENT_SCOPE)
endfunction()
