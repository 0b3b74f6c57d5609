/*
 * Turns a module name into a file (Windows suffix to .so, a bare name into the program folder,
 * then the resolver), checks that the file is whole, and only then hands it to dlopen.
 */
#include "platform/modules/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/files/resolver.h"
#include "platform/modules/modulefile.h"

std::string PlatformModuleFileName(const std::string& name) {
  if (name.size() < 4) return name;
  const char* ext = name.c_str() + name.size() - 4;
  // ORing with 0x20 lowers ASCII letters, so "A.DLL" and "A.Dll" both become "A.so"; the dot is
  // compared as it is.
  const bool dll = ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'l' && (ext[3] | 0x20) == 'l';
  return dll ? name.substr(0, name.size() - 4) + ".so" : name;
}

std::string PlatformProgramPath() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  // A result that fills the whole buffer may have been cut short, so it counts as unknown rather
  // than as a wrong path.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string PlatformProgramFolder() {
  const std::string exe = PlatformProgramPath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  // A program in the root keeps "/" as its folder instead of an empty string.
  return exe.substr(0, slash == 0 ? 1 : slash);
}

std::string PlatformModulePath(const char* name) {
  std::string path = PlatformNormalizePath(name);
  if (path.empty()) return path;
  path = PlatformModuleFileName(path);
  if (path.find('/') == std::string::npos) {
    std::string folder = PlatformProgramFolder();
    // Avoids "//X.so" when the folder is the root.
    if (!folder.empty()) path = (folder == "/" ? folder : folder + "/") + path;
  }
  return PlatformResolvePath(path.c_str());
}

void* PlatformModuleOpen(const char* name) {
  std::string path = PlatformModulePath(name);
  if (path.empty()) return nullptr;
  // The system's loader would fault on a file cut behind its headers instead of refusing it.
  if (!PlatformModuleFileWhole(path)) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* PlatformModuleSymbol(void* module, const char* name) {
  if (!module || !name || !name[0]) return nullptr;
  return dlsym(module, name);
}

int32_t PlatformModuleClose(void* module) { return module && dlclose(module) == 0 ? 1 : 0; }
