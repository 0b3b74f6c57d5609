/*
 * An exception holds a copy of its message and is thrown by pointer. BFormatText fills a single
 * placeholder in a format.
 */
#include "install/engine/bexception.h"

#include <string>

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"

BException::BException(const char* message) {
  if (message && *message) m_pMessage = xStrdup(message);
}

BException::~BException() { xFree(m_pMessage); }

void BThrow(const char* message) { throw new BException(message); }

std::string BFormatText(const char* format, const char* text) {
  const std::string f = format ? format : "";
  const size_t at = f.find("%s");
  if (at == std::string::npos) return f;
  // Only the first %s is replaced. For example, "Could not unpack %s" with "a.pak" gives "Could
  // not unpack a.pak". With no %s the format comes back unchanged, and a null format gives "".
  return f.substr(0, at) + (text ? text : "") + f.substr(at + 2);
}

void BThrow(const char* format, const char* text) { BThrow(BFormatText(format, text).c_str()); }
