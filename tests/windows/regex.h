/* POSIX extended regular expressions for the Windows build, on the C++
   library's std::regex.  The Windows C library has none, and GoogleTest
   would fall back to a dialect of its own without bracket expressions,
   groups or alternatives; with these the death tests' regexes mean the same
   on both platforms. */
#ifndef TESTS_WINDOWS_REGEX_H
#define TESTS_WINDOWS_REGEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  size_t re_nsub;
  void *compiled; /* the std::regex */
} regex_t;

typedef ptrdiff_t regoff_t;
typedef struct {
  regoff_t rm_so;
  regoff_t rm_eo;
} regmatch_t;

enum { REG_EXTENDED = 1, REG_ICASE = 2, REG_NOSUB = 4, REG_NEWLINE = 8 };
enum { REG_NOTBOL = 1, REG_NOTEOL = 2 };
enum { REG_NOMATCH = 1, REG_BADPAT = 2 };

/* Only REG_EXTENDED and REG_ICASE are honoured, and no execution flags:
   GoogleTest asks for no more. */
int regcomp(regex_t *preg, const char *pattern, int cflags);
int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t pmatch[], int eflags);
size_t regerror(int errcode, const regex_t *preg, char *errbuf, size_t errbuf_size);
void regfree(regex_t *preg);

#ifdef __cplusplus
}
#endif

#endif
