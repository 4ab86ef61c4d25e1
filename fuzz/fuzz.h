// Shared by the fuzz targets: reading an input's bytes in order (bytes and
// numbers as check/decode.h reads them, objects and text), and showing a
// text with its unprintable bytes escaped in a failure report.
#ifndef FUZZ_FUZZ_H
#define FUZZ_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "check/decode.h"

// The bytes of an object of type T, as the machine stores it.
template <typename T>
T take_object(FuzzInput &in) {
  unsigned char bytes[sizeof(T)];
  for (unsigned char &byte : bytes) byte = take_byte(in);
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The bytes up to the first zero byte, which is taken too, or to the end.
inline std::string_view take_text(FuzzInput &in) {
  const void *zero = std::memchr(in.data, 0, in.size);
  const size_t length = zero == nullptr ? in.size : static_cast<const uint8_t *>(zero) - in.data;
  const std::string_view text(reinterpret_cast<const char *>(in.data), length);
  in.data += length;
  in.size -= length;
  take_byte(in);
  return text;
}

// Writes text in double quotes, with C escapes for quotes, backslashes and
// bytes outside printable ASCII.
inline void print_quoted(FILE *stream, std::string_view text) {
  std::fputc('"', stream);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      std::fprintf(stream, "\\%c", c);
    else if (byte < 0x20 || byte > 0x7e)
      std::fprintf(stream, "\\x%02x", byte);
    else
      std::fputc(c, stream);
  }
  std::fputc('"', stream);
}

#endif
