# What `cmake --install` puts under the prefix: the library (bin/ and lib/ on
# Windows, lib/ elsewhere), its header, the check support library with its
# headers laid out as a check includes them here ("support/misc.h",
# "refmpn/refmpn.h", "check/....h"), the check programs, a CMake package
# (zorv::zorv, zorv::checksupport, zorv::refmpn) and a pkg-config file.  Every path in
# them is relative to where they lie, so the installed tree can be moved.
# Nothing of the tests, the benchmarks or the test builds of the library.
include(CMakePackageConfigHelpers)
set(ZORV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zorv)
set(ZORV_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS zorv refmpn checksupport EXPORT zorvTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${ZORV_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# check/routines/ holds the descriptors of the checked routines, which are
# built into the check programs; its header is theirs alone.
foreach(directory support refmpn check)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${directory}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${directory}
    FILES_MATCHING PATTERN "*.h" PATTERN "routines" EXCLUDE)
endforeach()

# The check programs find the library through a RUNPATH relative to their own
# place (on Windows, beside them in bin/).
get_property(check_programs GLOBAL PROPERTY ZORV_CHECK_PROGRAMS)
file(RELATIVE_PATH libdir_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(${check_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir_from_bindir}")
install(TARGETS ${check_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# find_package(zorv 10 CONFIG): any 10.x satisfies a request for 10.
install(EXPORT zorvTargets NAMESPACE zorv:: DESTINATION ${ZORV_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorvConfigVersion.cmake VERSION ${ZORV_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/zorvConfig.cmake ${PROJECT_BINARY_DIR}/zorvConfigVersion.cmake
  DESTINATION ${ZORV_PACKAGE_DIR})

# pkg-config: the directories relative to the file's own (${pcfiledir}).
file(RELATIVE_PATH ZORV_PC_PREFIX ${CMAKE_INSTALL_PREFIX}/${ZORV_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZORV_PC_PREFIX ${ZORV_PC_PREFIX})
file(RELATIVE_PATH ZORV_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH ZORV_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/zorv.pc.in ${PROJECT_BINARY_DIR}/zorv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zorv.pc DESTINATION ${ZORV_PKGCONFIG_DIR})
