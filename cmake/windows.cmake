# Settings of the Windows build, for this project's targets only (variables
# and properties of its own directories).

# The programs find libzorv-10.dll beside them, as Windows looks for a DLL in
# the program's own directory first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(MINGW)
  # The MinGW run time (libgcc, libstdc++, winpthread) is linked in, so that
  # the programs need only libzorv-10.dll and the system's DLLs.
  add_link_options(-static)
  # The printf family of MinGW's own run time follows ISO C, where that of
  # the system's msvcrt does not (a space flag on an unsigned conversion,
  # "%#.0o" of 0): the library's formatted output builds on it.
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
endif()

# Under Wine, every program of the build runs through build/wine-run, which
# gives the build a Wine prefix of its own.  The prefix is made once, here, so
# that test discovery and the tests do not each pay for it or race to make it;
# a build without tests has no use for it.
if(ZORV_TESTS AND CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine[^/]*$")
  set(WINE ${CMAKE_CROSSCOMPILING_EMULATOR})
  find_program(WINESERVER_PROGRAM wineserver REQUIRED)
  set(WINESERVER ${WINESERVER_PROGRAM})
  set(WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
  if(NOT EXISTS ${WINE_PREFIX}/system.reg)
    message(STATUS "Making the Wine prefix ${WINE_PREFIX}")
    # Into a file, not a pipe: Wine's services keep what they inherit open
    # for as long as the Wine server runs.
    set(boot_log ${PROJECT_BINARY_DIR}/CMakeFiles/wineboot.log)
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
      RESULT_VARIABLE boot_result OUTPUT_FILE ${boot_log} ERROR_FILE ${boot_log})
    if(NOT boot_result EQUAL 0)
      message(FATAL_ERROR "wineboot failed (${boot_result}); see ${boot_log}")
    endif()
  endif()
  # The programs see the build directory as drive D: and nothing else of this
  # machine.  Through Wine's drive Z:, the whole file system, they would open
  # "/dev/urandom", which Windows does not have.
  file(REMOVE ${WINE_PREFIX}/dosdevices/z:)
  file(CREATE_LINK ${PROJECT_BINARY_DIR} ${WINE_PREFIX}/dosdevices/d: SYMBOLIC)
endif()
