# CLI11, the header-only command-line parser of zorv-check: the interface
# target zorv_cli11 when it is at hand.  A native build takes the installed
# package (Debian: libcli11-dev).  A cross build cannot, its find root being
# the target's: it takes the build machine's headers, the directory CLI
# (CLI11_HEADER_DIR), copied into the build so that nothing else of that
# machine's include directory reaches the cross compiler.
# -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON leaves it out either way.
if(CMAKE_CROSSCOMPILING)
  set(CLI11_HEADER_DIR /usr/include/CLI CACHE PATH "CLI11's header directory (CLI), for cross builds")
  if(NOT CMAKE_DISABLE_FIND_PACKAGE_CLI11 AND EXISTS ${CLI11_HEADER_DIR}/CLI.hpp)
    file(COPY ${CLI11_HEADER_DIR}/ DESTINATION ${PROJECT_BINARY_DIR}/cli11/CLI)
    add_library(zorv_cli11 INTERFACE)
    target_include_directories(zorv_cli11 SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/cli11)
  endif()
else()
  find_package(CLI11 CONFIG QUIET)
  if(CLI11_FOUND)
    add_library(zorv_cli11 INTERFACE)
    target_link_libraries(zorv_cli11 INTERFACE CLI11::CLI11)
  endif()
endif()
