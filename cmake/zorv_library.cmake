# Builds of the library.  Every source of zorv/ is compiled once, into an
# object library of its own, so that a build can leave any source out: the
# real library takes them all, and a test build puts something else in the
# place of one of them.
#
#   zorv_library(NAME DIRECTORY [WITHOUT stems...] [SOURCES files...])
#     A shared build of the library from the compiled sources but those named
#     by their stem in WITHOUT (add for zorv/add.cpp), and the given SOURCES,
#     written to DIRECTORY under the library's own file name, so that it can
#     be put under a program at run time.  It exports exactly what zorv.h
#     declares, and its target is listed in the global property
#     ZORV_LIBRARY_BUILDS, which the export test goes through.
#
#   zorv_fault_library(NAME DIRECTORY ROUTINE routine IN stem FAULT file)
#     The library whose ROUTINE (an exported routine, or a function inside
#     the library) is the one that FAULT defines.  The library's own
#     definition, in zorv/<stem>.cpp, is compiled under the name
#     <routine>_replaced, which the faulty one may call.

set(ZORV_SOURCE_DIR ${PROJECT_SOURCE_DIR}/zorv)
file(GLOB ZORV_SOURCES CONFIGURE_DEPENDS ${ZORV_SOURCE_DIR}/*.cpp)

# Each build hands its linker the names that zorv.h declares as the whole of
# what it exports: on Windows in a module definition file, elsewhere in a
# version script that makes every other symbol local (such as the static data
# of the C++ library's inline functions, which would otherwise be exported).
include(${CMAKE_CURRENT_LIST_DIR}/zorv_exports.cmake)
set(ZORV_HEADER ${PROJECT_SOURCE_DIR}/binding/zorv.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZORV_HEADER})
zorv_header_exports(${ZORV_HEADER} functions data)
if(WIN32)
  set(ZORV_EXPORTS_FILE ${PROJECT_BINARY_DIR}/zorv.def)
  list(TRANSFORM data APPEND " DATA")
  list(JOIN functions "\n  " function_lines)
  list(JOIN data "\n  " data_lines)
  set(exports_text "EXPORTS\n  ${function_lines}\n  ${data_lines}\n")
else()
  set(ZORV_EXPORTS_FILE ${PROJECT_BINARY_DIR}/zorv.map)
  list(JOIN functions ";\n    " function_lines)
  list(JOIN data ";\n    " data_lines)
  set(exports_text "{\n  global:\n    ${function_lines};\n    ${data_lines};\n  local: *;\n};\n")
endif()
file(CONFIGURE OUTPUT ${ZORV_EXPORTS_FILE} CONTENT "${exports_text}" @ONLY)

# A fuzz configuration (ZORV_FUZZ, see fuzz/CMakeLists.txt) compiles all
# library code, in every build of the library, with libFuzzer's coverage
# instrumentation and the sanitizers, so that the fuzzers are steered by the
# library's own branches whichever build they run on.  The programs that link
# a build get the sanitizers' run time from it.
set(ZORV_FUZZ_INSTRUMENTATION -fsanitize=fuzzer-no-link ${ZORV_SANITIZER_FLAGS})

# The settings of every compile of library code: the interface header, the
# library's internal one, exports marked as such, all else hidden.
function(zorv_library_settings target)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/binding>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> PRIVATE ${ZORV_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ZORV_BUILDING)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Each function on a cache line of its own start, so that the speed of a
  # short loop does not move with the size of unrelated code before it.
  target_compile_options(${target} PRIVATE -falign-functions=64)
  if(ZORV_FUZZ)
    target_compile_options(${target} PRIVATE ${ZORV_FUZZ_INSTRUMENTATION})
    target_link_options(${target} PUBLIC ${ZORV_FUZZ_INSTRUMENTATION})
  endif()
  # The tables of zorv/tables.cpp are computed while compiling, in more
  # steps than Clang allows a constant evaluation by default.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -fconstexpr-steps=20000000)
  endif()
endfunction()

set(ZORV_STEMS)
foreach(source ${ZORV_SOURCES})
  get_filename_component(stem ${source} NAME_WE)
  list(APPEND ZORV_STEMS ${stem})
  add_library(zorv_${stem}_object OBJECT ${source})
  zorv_library_settings(zorv_${stem}_object)
endforeach()

# zorv_library_objects(<variable> [WITHOUT <stem>...]): sets <variable> to
# the compiled objects of the library's sources, but those of the stems
# named.
function(zorv_library_objects variable)
  cmake_parse_arguments(ARG "" "" "WITHOUT" ${ARGN})
  set(objects)
  foreach(stem ${ZORV_STEMS})
    if(NOT stem IN_LIST ARG_WITHOUT)
      list(APPEND objects $<TARGET_OBJECTS:zorv_${stem}_object>)
    endif()
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

function(zorv_library name directory)
  cmake_parse_arguments(ARG "" "" "WITHOUT;SOURCES" ${ARGN})
  zorv_library_objects(objects WITHOUT ${ARG_WITHOUT})
  add_library(${name} SHARED ${objects} ${ARG_SOURCES})
  zorv_library_settings(${name})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${directory} RUNTIME_OUTPUT_DIRECTORY ${directory}
    ARCHIVE_OUTPUT_DIRECTORY ${directory})
  if(WIN32)
    # libzorv-10.dll, with the import library libzorv.dll.a, so that -lzorv
    # links it as on other platforms.
    set_target_properties(${name} PROPERTIES OUTPUT_NAME zorv-10 PREFIX lib ARCHIVE_OUTPUT_NAME zorv)
    target_sources(${name} PRIVATE ${ZORV_EXPORTS_FILE})
  else()
    set_target_properties(${name} PROPERTIES OUTPUT_NAME zorv VERSION ${ZORV_VERSION} SOVERSION 10)
    # The compiler's helpers (the 128-bit division of the limb inverse) go
    # into the library, so that it needs nothing but the C library and loads
    # as fast as it can for a check that runs in milliseconds.
    target_link_options(${name} PRIVATE -static-libgcc)
    # A name in the script that the build does not define is an error.
    target_link_options(${name} PRIVATE LINKER:--version-script=${ZORV_EXPORTS_FILE} LINKER:--no-undefined-version)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ZORV_EXPORTS_FILE})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORV_LIBRARY_BUILDS ${name})
endfunction()

function(zorv_fault_library name directory)
  cmake_parse_arguments(ARG "" "ROUTINE;IN;FAULT" "" ${ARGN})
  add_library(${name}_replaced OBJECT ${ZORV_SOURCE_DIR}/${ARG_IN}.cpp)
  zorv_library_settings(${name}_replaced)
  target_compile_definitions(${name}_replaced PRIVATE ${ARG_ROUTINE}=${ARG_ROUTINE}_replaced)
  zorv_library(${name} ${directory} WITHOUT ${ARG_IN} SOURCES $<TARGET_OBJECTS:${name}_replaced> ${ARG_FAULT})
endfunction()
