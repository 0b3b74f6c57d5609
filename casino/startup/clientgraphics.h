// The graphics the client sets up once its screen runs and its main resources are loaded, and
// takes down again at exit: colour tables, mouse pointers, the window icon, the window manager.
#pragma once

#include <cstdint>
#include <vector>

#include "ostrel/graphics/windowicon.h"

class CResData;
class CBitmap;

// Ids in the main resources.
inline constexpr int32_t RES_WINDOW_ICON = 101;
inline constexpr int32_t RES_FINGER_POINTER = 102;
inline constexpr int32_t RES_POINTER_FIRST = 10055;  // 10055, 10056, 10057: the own pointers
inline constexpr int32_t RES_POINTER_COUNT = 3;

// 1 when the colour tables could be made; a missing picture only goes without.
int32_t SetupClientGraphics(CResData* mainResources);
// Mouse pointers, colour tables and the current screen's mode, in that order.
void ReleaseClientGraphics();
// A picture in the current screen's pixel format; left as it is while there is no screen.
void RegisterWithScreen(CBitmap& picture);
