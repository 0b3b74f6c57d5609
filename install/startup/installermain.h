// The installer's main routine: single instance, window and display, the updater's hooks, the
// main dialog and its loop, shutdown, and the restart through the updater program when the
// installer's own files were replaced.
#pragma once

#include <cstdint>

#include "install/startup/maindialog.h"

inline constexpr char INSTALLER_INSTANCE_NAME[] = "Vorrin_Installer";
inline constexpr char INSTALLER_DEBUG_OPTIONS_FILE[] = "Install_debugoptions.cfg";
inline constexpr char INSTALLER_ALREADY_RUNNING[] = "An installer process is already running on this computer!";
inline constexpr char INSTALLER_SHUTDOWN_CAPTION[] = "Application is shutdown";
inline constexpr char INSTALLER_UPDATE_PROGRAM[] = "update.exe";
inline constexpr char INSTALLER_UPDATE_ARGUMENTS[] = "updateconf=restart=1,restart_app=install.exe";

// argv: argc command-line words, each a non-zero game id (by BGameIdOfWord) handed to the dialog
// as message 32769 command 1. makeDialog may be null (no dialog: the installer sets up and shuts
// down). 1 after an orderly run, also after an error shown to the player and when another
// installer runs; 0 when the communication library refuses the globals.
int32_t BInstallerMain(int32_t argc, char** argv, TBMainDialogFactory makeDialog);
