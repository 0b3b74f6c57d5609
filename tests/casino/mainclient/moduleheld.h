// Whether the process holds the module a name stands for ("X.dll" in the program folder, or a
// path), asked without loading it.
#pragma once

#include <dlfcn.h>

#include <string>

#include "platform/modules/modules.h"

inline bool ModuleHeld(const std::string& name) {
  void* handle = dlopen(PlatformModulePath(name.c_str()).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}
