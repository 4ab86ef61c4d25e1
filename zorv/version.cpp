// The version text that checks compare with the one they were built against.
#include "zorv.h"

#define ZORV_STRINGIFY(x) #x
#define ZORV_VERSION_TEXT(major, minor, patch) ZORV_STRINGIFY(major) "." ZORV_STRINGIFY(minor) "." ZORV_STRINGIFY(patch)

extern "C" const char __zorv_version[] =
    ZORV_VERSION_TEXT(ZORV_VERSION_MAJOR, ZORV_VERSION_MINOR, ZORV_VERSION_PATCHLEVEL);
