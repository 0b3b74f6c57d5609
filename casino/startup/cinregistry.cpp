/*
 * Keeps the process's customer number in a global and moves it to and from the registry value
 * "Cin" under CIN_KEY plus an optional appendix. A read changes the number only when it finds a
 * decimal text in the int32_t range.
 */
#include "casino/startup/cinregistry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/startup/cinappendix.h"
#include "ostrel/system/registry.h"

namespace {
int32_t g_Cin = 0;

std::string CinKey(const char* appendix) {
  std::string key = CIN_KEY;
  // An appendix "A" gives the key Software\Cin\A\.
  if (appendix) key += std::string(appendix) + "\\";
  return key;
}

// Optional blanks and sign, then digits to the end; within int32_t.
bool ParseCin(const char* text, int32_t& cin) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // " 42" and "-7" pass; "12a", "" and "3000000000" are refused.
  if (end == text || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  cin = static_cast<int32_t>(value);
  return true;
}
}  // namespace

int32_t xGetCin() { return g_Cin; }
void xSetCin(int32_t cin) { g_Cin = cin; }

int32_t ReadCinFromAppendixKey(const char* appendix) {
  CRegKey key;
  if (!key.Open(XREG_LOCAL_MACHINE, CinKey(appendix).c_str())) return 0;
  // The stored bytes, its ending zero included, within CIN_VALUE_MAX; terminated here whatever
  // they hold.
  char text[CIN_VALUE_MAX + 1] = {};
  uint32_t type = 0;
  // The size leaves the last byte of text untouched, so that byte stays zero.
  uint32_t size = CIN_VALUE_MAX;
  int32_t cin = 0;
  if (!key.QueryValue("Cin", &type, text, &size) || type != XREG_STRING || !ParseCin(text, cin)) return 0;
  g_Cin = cin;
  return 1;
}

int32_t WriteCinToAppendixKey(const char* appendix) {
  CRegKey key;
  if (!key.Create(XREG_LOCAL_MACHINE, CinKey(appendix).c_str())) return 0;
  char text[16];
  // 16 bytes hold any int32_t; the longest text is "-2147483648", 11 characters.
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(g_Cin));
  const int32_t stored = key.SetString("Cin", text) && key.Flush();
  key.Close();
  return stored;
}

int32_t ReadCinFromRegistry() { return ReadCinFromAppendixKey(xGetCinAppendix()); }

int32_t WriteCinToRegistry() { return WriteCinToAppendixKey(xGetCinAppendix()); }
