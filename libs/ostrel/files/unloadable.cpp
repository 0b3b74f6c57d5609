/*
 * Keeps one process-wide list of names of files that failed to load, each once, printing each name
 * when it is first noted. Taking the list hands the whole of it over and leaves it empty.
 */
#include "ostrel/files/unloadable.h"

#include <algorithm>

#include "ostrel/system/debug.h"

namespace {
// A program that never asks keeps no more than this many.
constexpr size_t kMostKept = 64;

std::vector<std::string>& Noted() {
  static std::vector<std::string> noted;
  return noted;
}
}  // namespace

void xNoteUnloadableFile(const char* name) {
  if (!name || !*name) return;
  std::vector<std::string>& noted = Noted();
  if (std::find(noted.begin(), noted.end(), name) != noted.end()) return;
  // Past 64 names, the oldest is dropped.
  if (noted.size() >= kMostKept) noted.erase(noted.begin());
  noted.emplace_back(name);
  xprintf("%s could not be used", name);
}

std::vector<std::string> xTakeUnloadableFiles() {
  std::vector<std::string> taken;
  taken.swap(Noted());
  return taken;
}
