// The player's message as the program's own message window draws it, rendered in the test's
// process on the headless display: the picture a real window of a program of the install folder
// must show for that caption and text (PlatformShowMessage, on a display a person looks at).
#pragma once

#include <string>

#include "road/kit/roadpicture.h"
#include "support/png.h"

// The window's picture (empty when it could not be drawn), and where its OK button stands in it
// when ok is given. Needs a process without the runtime's globals: it makes them for the message
// and frees them again. `dist` is the install folder whose fonts and look the window takes.
TRgbImage RoadMessageWindowPicture(const std::string& dist, const std::string& caption, const std::string& text,
                                   SRoadRect* ok = nullptr);
