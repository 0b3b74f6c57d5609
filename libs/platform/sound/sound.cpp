#include "platform/sound/sound.h"

#include "platform/modules/sdlmodule.h"
#include "platform/sound/silent.h"

namespace {
CSoundDevice* g_Installed = nullptr;
}  // namespace

// Without the SDL module the silent device stands in, as it does for SDL without an output.
CSoundDevice* PlatformSdlSound() {
  static CSoundDevice* const device = [] {
    auto get = reinterpret_cast<CSoundDevice* (*)()>(PlatformSdlSymbol("VorrinSdlSound"));
    return get ? get() : PlatformSilentSound();
  }();
  return device;
}

CSoundDevice* PlatformSilentSound() {
  static CSilentSoundDevice device;
  return &device;
}

CSoundDevice* PlatformSound() { return g_Installed ? g_Installed : PlatformSdlSound(); }

void PlatformSetSound(CSoundDevice* device) { g_Installed = device; }
