// Application start and exit: from a bare process (globals created) to an open application
// window with the main resources loaded, and back.
#pragma once

#include <cstdint>

inline constexpr const char SCREEN_OPTIONS_SCRIPT[] = "xrs/optdef.xrs";
inline constexpr const char NAMES_SCRIPT[] = "xrs/common.xrs";
inline constexpr int32_t STR_APPLICATION_TITLE = 10001;
inline constexpr int32_t CLIENT_FRAME_TIME_MS = 20;

// 1 = ready; 0 = the program must end (the player was told why where there is something to say).
// A full-screen start that cannot have full screen switches the option to window mode and
// restarts the client in a window through the updater.
int32_t InitApplication(int32_t argc, char** argv);
// Safe after an InitApplication that failed half way. 1.
int32_t ExitApplication();

// What a start says of an authority file it may not read (the cause and the file follow); a file
// that is missing or damaged is fetched again as the casino's other files are (ownfilerepair.h).
inline constexpr const char CLIENT_AUTHORITY_UNREADABLE[] = "The casino's certificate authority file cannot be read";
// A start that ends because the operator's authority named by the main resources cannot be read:
// no link could be trusted, and a script or desktop that started the casino must see a failure.
inline constexpr int32_t CLIENT_EXIT_NO_AUTHORITY = 2;
// What the program ends with after InitApplication gave 0: 0 as the start-up ends (no screen,
// no options, no resources), CLIENT_EXIT_NO_AUTHORITY for want of the operator's authority.
int32_t ApplicationEndCode();
