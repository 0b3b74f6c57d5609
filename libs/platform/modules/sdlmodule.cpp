#include "platform/modules/sdlmodule.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/modules/modules.h"

namespace {
const char kSdlModule[] = "libvorrinsdl.so";

// The folder of the library this code lives in: the module is installed beside it.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PlatformSdlSymbol), &info) == 0 || !info.dli_fname) return PlatformProgramFolder();
  const std::string file = info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? PlatformProgramFolder() : file.substr(0, slash);
}

void* LoadSdlModule() {
  const std::string folder = OwnFolder();
  const std::string path = folder.empty() ? std::string(kSdlModule) : folder + "/" + kSdlModule;
  // Its references to the platform layer bind to this process's copy, already loaded.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    std::fprintf(stderr, "SDL module %s: %s\n", path.c_str(), why ? why : "cannot be loaded");
  }
  return module;
}
}  // namespace

void* PlatformSdlSymbol(const char* name) {
  static void* const module = LoadSdlModule();
  return module && name ? dlsym(module, name) : nullptr;
}
