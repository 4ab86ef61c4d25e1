# Builds of the library.  Every source of zorv/ is compiled once, into an
# object library of its own, so that a build can leave any source out: the
# real library takes them all, and a test build puts something else in the
# place of one of them.
#
#   zorv_library(NAME DIRECTORY [WITHOUT stems...] [SOURCES files...])
#     A shared build of the library from the compiled sources but those named
#     by their stem in WITHOUT (add for zorv/add.cpp), and the given SOURCES,
#     written to DIRECTORY under the library's own file name, so that it can
#     be put under a program at run time.
#
#   zorv_fault_library(NAME DIRECTORY ROUTINE routine IN stem FAULT file)
#     The library whose exported ROUTINE is the one that FAULT defines.  The
#     library's own definition, in zorv/<stem>.cpp, is compiled under the name
#     <routine>_replaced, which the faulty one may call.

set(ZORV_SOURCE_DIR ${PROJECT_SOURCE_DIR}/zorv)
file(GLOB ZORV_SOURCES CONFIGURE_DEPENDS ${ZORV_SOURCE_DIR}/*.cpp)

# A fuzz configuration (ZORV_FUZZ, see fuzz/CMakeLists.txt) compiles all
# library code, in every build of the library, with libFuzzer's coverage
# instrumentation and the sanitizers, so that the fuzzers are steered by the
# library's own branches whichever build they run on.  The programs that link
# a build get the sanitizers' run time from it.
set(ZORV_FUZZ_INSTRUMENTATION
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The settings of every compile of library code: the interface header, the
# library's internal one, exports marked as such, all else hidden.
function(zorv_library_settings target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/binding PRIVATE ${ZORV_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ZORV_BUILDING)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(ZORV_FUZZ)
    target_compile_options(${target} PRIVATE ${ZORV_FUZZ_INSTRUMENTATION})
    target_link_options(${target} PUBLIC ${ZORV_FUZZ_INSTRUMENTATION})
  endif()
endfunction()

set(ZORV_STEMS)
foreach(source ${ZORV_SOURCES})
  get_filename_component(stem ${source} NAME_WE)
  list(APPEND ZORV_STEMS ${stem})
  add_library(zorv_${stem}_object OBJECT ${source})
  zorv_library_settings(zorv_${stem}_object)
endforeach()

function(zorv_library name directory)
  cmake_parse_arguments(ARG "" "" "WITHOUT;SOURCES" ${ARGN})
  set(objects)
  foreach(stem ${ZORV_STEMS})
    if(NOT stem IN_LIST ARG_WITHOUT)
      list(APPEND objects $<TARGET_OBJECTS:zorv_${stem}_object>)
    endif()
  endforeach()
  add_library(${name} SHARED ${objects} ${ARG_SOURCES})
  zorv_library_settings(${name})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${directory} RUNTIME_OUTPUT_DIRECTORY ${directory})
  if(WIN32)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME zorv-10 PREFIX lib)
  else()
    set_target_properties(${name} PROPERTIES OUTPUT_NAME zorv VERSION ${ZORV_VERSION} SOVERSION 10)
  endif()
endfunction()

function(zorv_fault_library name directory)
  cmake_parse_arguments(ARG "" "ROUTINE;IN;FAULT" "" ${ARGN})
  add_library(${name}_replaced OBJECT ${ZORV_SOURCE_DIR}/${ARG_IN}.cpp)
  zorv_library_settings(${name}_replaced)
  target_compile_definitions(${name}_replaced PRIVATE ${ARG_ROUTINE}=${ARG_ROUTINE}_replaced)
  zorv_library(${name} ${directory} WITHOUT ${ARG_IN} SOURCES $<TARGET_OBJECTS:${name}_replaced> ${ARG_FAULT})
endfunction()

# The tables of zorv/tables.cpp are computed while compiling, in more steps
# than Clang allows a constant evaluation by default.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(zorv_tables_object PRIVATE -fconstexpr-steps=20000000)
endif()
