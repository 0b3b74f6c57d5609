// What the SDL module hands the platform layer. The module is loaded only when a program asks for
// SDL's window or sound, so the many libraries SDL pulls in cost nothing to programs that never
// do (the headless ones, every test). Plain C names, looked up by the platform layer.
#pragma once

#include "platform/display/display.h"
#include "platform/sound/sound.h"

struct SDL_Window;

extern "C" {
// Null when SDL's video cannot start (no display, or a driver that fails).
CDisplayBackend* VorrinSdlCreateDisplay();
// The SDL window of an SDL backend while its window is open; null for any other backend.
SDL_Window* VorrinSdlWindow(CDisplayBackend* backend);
// The device over SDL2 audio and SDL2_mixer; one per process.
CSoundDevice* VorrinSdlSound();
}
