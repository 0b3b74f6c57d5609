/*
 * Finds the python3 to run, starting with the first executable of that name on PATH. A file that
 * is not an ELF binary is taken for a launcher and asked for sys.executable, which is used when it
 * names an executable file. The answer is worked out once and kept for the rest of the run.
 */
#include "support/pythonprogram.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* kName = "python3";

std::string OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry stands for the current folder.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool IsMachineCode(const std::string& file) {
  char magic[4] = {};
  std::ifstream(file, std::ios::binary).read(magic, sizeof magic);
  // ELF files begin with these four bytes; a short or unreadable file leaves zeros, which do not
  // match.
  return std::memcmp(magic, "\x7f" "ELF", sizeof magic) == 0;
}

// What the launcher starts, in its own words; empty when it does not say.
std::string Launched() {
  // python3 is run through the shell, which searches PATH again; stderr is discarded so a failing
  // launcher yields only an empty answer.
  FILE* pipe = popen("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", "r");
  if (!pipe) return "";
  char line[4096] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string program = read ? line : "";
  while (!program.empty() && (program.back() == '\n' || program.back() == '\r')) program.pop_back();
  return !program.empty() && access(program.c_str(), X_OK) == 0 ? program : "";
}

std::string Resolve() {
  const std::string found = OnPath(kName);
  // When nothing is found, the bare name is returned and the search is left to the shell that
  // later runs it.
  if (found.empty()) return kName;
  if (IsMachineCode(found)) return found;
  const std::string launched = Launched();
  return launched.empty() ? found : launched;
}
}  // namespace

const std::string& PythonProgram() {
  // A function-local static, so it is initialized once on the first call, with thread-safe
  // initialization guaranteed by the language.
  static const std::string program = Resolve();
  return program;
}
