// Regular expressions of exact texts, for death tests that check a message
// to the letter.
#ifndef TESTS_TEXT_REGEX_H
#define TESTS_TEXT_REGEX_H

#include <cstring>
#include <string>

// Appends text to regex with every regular-expression metacharacter escaped.
inline void append_escaped(std::string &regex, const std::string &text) {
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) regex += '\\';
    regex += c;
  }
}

// A regex that matches exactly the given text and nothing around it.
inline std::string exactly(const std::string &text) {
  std::string regex = "^";
  append_escaped(regex, text);
  return regex + "$";
}

#endif
