// Small helpers shared by the links and the nodes: formatted heap names and the append-only logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// 1 when the aLength bytes at a are the bLength bytes at b. Names are short: they are compared
// here rather than through a call.
inline bool xCommSameBytes(const char* a, size_t aLength, const char* b, size_t bLength) {
  if (aLength != bLength) return false;
  // A node's sends pass its own name: no byte need be read.
  if (a == b) return true;
  if (aLength > 16) return std::memcmp(a, b, aLength) == 0;
  for (size_t i = 0; i < aLength; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A new text (freed with xFree) formatted like printf; null when memory runs out.
char* xCommFormatName(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the log file for appending through the path resolver; null when it does not open.
FILE* xCommOpenLog(const char* fileName);
// Writes size bytes of data to the log.
void xCommLogBytes(FILE* f, const void* data, uint32_t size);

// A log filter of a link or a node: it rewrites a copy of the bytes about to be logged (masking
// secrets, say), in place; the length stays. None installed: the bytes are logged as they are.
using TCommLogFilter = void (*)(char* bytes, uint32_t size);
// Installs the filter for the link or node at owner (null: none), for as long as it lives: the
// link and the node drop their filter when they go.
void xCommSetLogFilter(const void* owner, TCommLogFilter filter);
TCommLogFilter xCommGetLogFilter(const void* owner);
// xCommLogBytes through owner's filter when it has one.
void xCommLogOwnBytes(FILE* f, const void* owner, const void* data, uint32_t size);
