// POSIX calls that the test programs use and the Windows C library lacks,
// built on its own equivalents.  The Windows build includes this header in
// every test program ahead of its own includes.
#ifndef TESTS_WINDOWS_POSIX_ENV_H
#define TESTS_WINDOWS_POSIX_ENV_H

#include <stdlib.h>

// The C library cannot hold an empty value: _putenv_s with "" removes the
// variable, as unsetenv does.
inline int setenv(const char *name, const char *value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char *name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

#endif
