// SDL's key events in the virtual keys of the key messages.
#pragma once

#include <SDL.h>

#include <cstdint>

// 0 for a key that has none. Letters follow the layout (the key that types "a" is A, wherever it
// sits), the other keys their place on a US keyboard; the keypad follows num lock.
uint32_t SdlVirtualKey(const SDL_Keysym& keysym);
// Modifier and lock keys: they type nothing, so text SDL reports right behind one's press belongs
// to a key SDL had no event for (a letter missing from its map of the keyboard).
bool SdlKeyTypesNothing(uint32_t virtualKey);
