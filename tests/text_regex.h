// Regular expressions of exact texts, for death tests that check a message
// to the letter.
#ifndef TESTS_TEXT_REGEX_H
#define TESTS_TEXT_REGEX_H

#include <cstring>
#include <string>

// text with every regular-expression metacharacter escaped.
inline std::string regex_escape(const std::string &text) {
  std::string regex;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) regex += '\\';
    regex += c;
  }
  return regex;
}

// A regex that matches exactly the given text and nothing around it.
inline std::string exactly(const std::string &text) { return "^" + regex_escape(text) + "$"; }

#endif
