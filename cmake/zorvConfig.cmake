# The installed zorv package: the imported targets zorv::zorv (the shared
# library and zorv.h) and zorv::checksupport (the static check support
# library and its headers, which links the reference arithmetic
# zorv::refmpn and, below it, zorv::zorv).
include(${CMAKE_CURRENT_LIST_DIR}/zorvTargets.cmake)
