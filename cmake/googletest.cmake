# GoogleTest: the installed package, or for a cross build its sources
# compiled for the target (find_package would find the build machine's).
# Sets GTest_FOUND when it is at hand; -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
# leaves it out either way.
if(CMAKE_CROSSCOMPILING)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source tree for cross builds")
  if(NOT CMAKE_DISABLE_FIND_PACKAGE_GTest AND EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    if(WIN32)
      # POSIX regular expressions for the death tests (see tests/windows/regex.h).
      set(windows_support ${PROJECT_SOURCE_DIR}/tests/windows)
      target_sources(gtest PRIVATE ${windows_support}/regex.cpp)
      target_include_directories(gtest PUBLIC ${windows_support})
      target_compile_definitions(gtest PUBLIC GTEST_HAS_POSIX_RE=1)
    endif()
    set(GTest_FOUND TRUE)
  endif()
else()
  find_package(GTest QUIET)
endif()
if(GTest_FOUND)
  include(GoogleTest)
endif()
