// The client's run from its words to its end: debug options, the single-instance guard, the
// application, the main client and its loop, and the relaunch through the updater it asked for.
#pragma once

#include <cstdint>

struct SClientCommandLine;

inline constexpr const char CLIENT_ALREADY_RUNNING[] = "A Vorrin gaming software is already running on this computer!";
// A start that cannot have the lock that keeps a second copy out (its file cannot be made), told
// with the cause and the lock file.
inline constexpr const char CLIENT_INSTANCE_UNMADE[] = "The casino cannot start: its lock against a second copy cannot be made";
// The end of a run that could not go on for want of its own files (the main resources' string by
// that name, else the text here), under the caption.
inline constexpr const char CLIENT_END_CAPTION[] = "Vorrin Casino";
inline constexpr const char CLIENT_BROKEN_INSTALLATION_STRING[] = "STR_BROKEN_INSTALLATION";
inline constexpr const char CLIENT_BROKEN_INSTALLATION[] =
    "The casino cannot go on: some of its files are missing or damaged. Please install it again.";

// What a run whose settings cannot be written tells the player, once: the cause and the file
// (PlatformFileProblemText), then that the run goes on with them.
inline constexpr const char CLIENT_SETTINGS_UNSAVED[] = "Your settings could not be saved";
inline constexpr const char CLIENT_SETTINGS_KEPT[] = "The casino goes on: what you set counts until you close it.";
// The same for a list of the casino's games or files: every file they list is whole.
inline constexpr const char CLIENT_LIST_KEPT[] = "The casino goes on: it keeps the list until you close it.";
// A settings file that is no settings file: the run starts from the defaults, told once, and the
// file is kept beside.
inline constexpr const char CLIENT_SETTINGS_RESET[] = "Your settings were reset to the casino's defaults";
inline constexpr const char CLIENT_SETTINGS_SET_ASIDE[] = "The damaged file is kept as:";

// argv holds argc words (the command line split at blanks). 1 after a run (relaunched or not)
// and when another client runs; 0 when the command line is refused, the application cannot
// start, or a relaunch needs the program's own path and it cannot be had; CLIENT_EXIT_NO_AUTHORITY
// when the operator's authority cannot be read (appinit.h).
int32_t ClientMain(int32_t argc, char** argv);

// The identifier the main resources give the command line's start resource name; 0 when it names
// none or a name they do not define (the start dialog then waits for the player).
int32_t StartResourceId(const SClientCommandLine& line);

// A message of a start that cannot go on, or of an end: the program's own message window
// (PlatformShowMessage).
void ShowEarlyMessage(const char* caption, const char* text);
// The early end of a run that lacks its files, told in that box.
void ShowBrokenInstallation();
