// POSIX extended regular expressions on std::regex; see regex.h.
#include "regex.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace {

const std::regex &compiled(const regex_t *preg) { return *static_cast<const std::regex *>(preg->compiled); }

// The end of the bracket expression that starts at open, past its ']'.
const char *bracket_end(const char *open) {
  const char *p = open + 1;
  if (*p == '^') p++;
  if (*p == ']') p++;  // a leading ']' is a member
  while (*p != '\0' && *p != ']') {
    if (*p == '[' && (p[1] == ':' || p[1] == '.' || p[1] == '=')) {
      const char closing[] = {p[1], ']', '\0'};
      const char *end = std::strstr(p + 2, closing);
      p = end != nullptr ? end + 2 : p + std::strlen(p);
    } else {
      p++;
    }
  }
  return *p == ']' ? p + 1 : p;
}

// glibc takes a backslash before any punctuation character as making it
// ordinary, and patterns are written that way ("\]", "\-"); std::regex takes
// one only before a character that is special outside a bracket expression.
// Any other punctuation character is ordinary there already, so its
// backslash is dropped.  Bracket expressions, where a backslash is an
// ordinary character, are copied as they stand.
std::string for_std_regex(const char *pattern) {
  std::string out;
  for (const char *p = pattern; *p != '\0';) {
    if (*p == '[') {
      const char *end = bracket_end(p);
      out.append(p, end);
      p = end;
    } else if (*p == '\\' && p[1] != '\0') {
      const bool needless =
          std::ispunct(static_cast<unsigned char>(p[1])) && std::strchr(".[\\()*+?{|^$", p[1]) == nullptr;
      if (!needless) out += '\\';
      out += p[1];
      p += 2;
    } else {
      out += *p++;
    }
  }
  return out;
}

}  // namespace

int regcomp(regex_t *preg, const char *pattern, int cflags) {
  auto syntax = std::regex::extended;
  if (cflags & REG_ICASE) syntax |= std::regex::icase;
  try {
    auto *regex = new std::regex(for_std_regex(pattern), syntax);
    preg->compiled = regex;
    preg->re_nsub = regex->mark_count();
    return 0;
  } catch (const std::exception &) {
    preg->compiled = nullptr;
    return REG_BADPAT;
  }
}

int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t pmatch[], int) {
  std::cmatch match;
  if (!std::regex_search(string, match, compiled(preg))) return REG_NOMATCH;
  for (size_t i = 0; i < nmatch; i++) {
    const bool matched = i < match.size() && match[i].matched;
    pmatch[i].rm_so = matched ? match.position(i) : -1;
    pmatch[i].rm_eo = matched ? match.position(i) + match.length(i) : -1;
  }
  return 0;
}

size_t regerror(int errcode, const regex_t *, char *errbuf, size_t errbuf_size) {
  const char *text = errcode == REG_NOMATCH ? "no match" : "invalid regular expression";
  return static_cast<size_t>(std::snprintf(errbuf, errbuf_size, "%s", text)) + 1;
}

void regfree(regex_t *preg) {
  delete static_cast<std::regex *>(preg->compiled);
  preg->compiled = nullptr;
}
