// The login's fixed-size texts: whatever comes in is cut to the field and always ended.
#pragma once

#include <cstddef>
#include <cstring>

template <size_t N>
void xCopyLoginText(char (&field)[N], const char* text) {
  const size_t length = text ? strnlen(text, N - 1) : 0;
  if (length) std::memcpy(field, text, length);
  field[length] = '\0';
}
