# zorv-check --paths (CHECK): the features that the library found and those
# in force, then a line for each routine of ROUTINES (separated by commas)
# and the products' base case, whose size ranges follow each other from
# the routine's least size up to every size; under ZORV_CPU=portable no
# path that needs a feature; and one routine alone when named.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

set(range "[0-9]+(-[0-9]+| on)?: [a-z0-9_]+")
set(features "[a-z0-9_,]+")

unset(ENV{ZORV_CPU})
run_check(all UNSET ARGS --paths)
expect_equal("--paths: exit status" "${all_RESULT}" "0")
expect_equal("--paths: standard error" "${all_ERR}" "")
string(REPLACE "," ";" routines "${ROUTINES}")
list(APPEND routines mul_basecase)
# The lines counted by their ends (a line holds semicolons, which a list
# would split).
string(REGEX MATCHALL "\n" ends "${all_OUT}")
list(LENGTH routines count)
math(EXPR count "${count} + 2")
list(LENGTH ends got)
expect_equal("--paths: lines" "${got}" "${count}")
if(NOT all_OUT MATCHES "^features found: (${features}|none)\nfeatures in force: (${features}|none)\n")
  message(FATAL_ERROR "--paths: the features lines of '${all_OUT}'")
endif()
foreach(routine ${routines})
  if(all_OUT MATCHES "\n${routine} +unknown to the library\n")
    message(FATAL_ERROR "--paths: the library's table of paths (zorv/paths.h) has no entry for ${routine}")
  endif()
  if(NOT all_OUT MATCHES "\n${routine} +(${range}; )*[0-9]+ on: [a-z0-9_]+(  \\([^)]*\\))?\n")
    message(FATAL_ERROR "--paths: no line for ${routine} whose ranges run to every size:\n${all_OUT}")
  endif()
endforeach()

set(ENV{ZORV_CPU} portable)
run_check(portable UNSET ARGS --paths all)
unset(ENV{ZORV_CPU})
if(NOT portable_OUT MATCHES "\nfeatures in force: none, ZORV_CPU=portable\n")
  message(FATAL_ERROR "--paths under ZORV_CPU=portable: '${portable_OUT}'")
endif()
if(portable_OUT MATCHES "_(x86_64|bmi2|adx|avx)")
  message(FATAL_ERROR "--paths under ZORV_CPU=portable names a path that needs a feature:\n${portable_OUT}")
endif()

run_check(one UNSET ARGS --paths mod_1)
if(NOT one_OUT MATCHES "^features found: [^\n]+\nfeatures in force: [^\n]+\nmod_1 +0-15: mod_1_serial; 16 on: mod_1_folded\n$")
  message(FATAL_ERROR "--paths mod_1: '${one_OUT}'")
endif()
