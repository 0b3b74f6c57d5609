/*
 * Reaches the SDL display backend through symbols looked up by name, giving null when the backend
 * or a looked-up symbol is absent.
 */
#include "platform/display/sdl/sdldisplay.h"

#include "platform/modules/sdlmodule.h"

CDisplayBackend* PlatformCreateSdlDisplay() {
  auto create = reinterpret_cast<CDisplayBackend* (*)()>(PlatformSdlSymbol("VorrinSdlCreateDisplay"));
  return create ? create() : nullptr;
}

SDL_Window* PlatformSdlWindow(CDisplayBackend* backend) {
  if (!backend) return nullptr;
  auto window = reinterpret_cast<SDL_Window* (*)(CDisplayBackend*)>(PlatformSdlSymbol("VorrinSdlWindow"));
  return window ? window(backend) : nullptr;
}
