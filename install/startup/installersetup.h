// The installer's window and display: from a process with globals to a 350 x 456 window with
// its title, icon, pointers and colour tables, and back down again at shutdown.
#pragma once

#include <cstdint>

inline constexpr char INSTALLER_SCRIPT_FILE[] = "xrs/install.xrs";
inline constexpr int32_t INSTALLER_WINDOW_WIDTH = 350;
inline constexpr int32_t INSTALLER_WINDOW_HEIGHT = 456;
// The screen mode opened first; the window is then set to the installer's size.
inline constexpr int32_t INSTALLER_MODE_WIDTH = 640;
inline constexpr int32_t INSTALLER_MODE_HEIGHT = 480;
inline constexpr int32_t INSTALLER_FRAME_TIME_MS = 20;
// Installer strings naming picture files: the window icon and the three pointers.
inline constexpr int32_t INSTALLER_STRING_ICON = 101;
inline constexpr int32_t INSTALLER_STRING_POINTER_FIRST = 10055;
inline constexpr int32_t INSTALLER_POINTER_COUNT = 3;
inline constexpr uint16_t INSTALLER_FINGER_ID = 102;

// showNormally 0 starts the window minimised. 1 when ready; throws BException with the reason
// otherwise ("Couldn't not xInit", "Could not start communication", "Desktop display area is to
// small!", "Could not load resource file!", "Could not load common.xrs!", "Could not get name of
// application.", "Could not init colours", "Could not init bitmap!"). The installer's resources
// are published through BGetInstallerResources once loaded.
int32_t BSetupWindowAndDisplay(int32_t showNormally);

// The two set-up steps that fail only when memory runs out, each 1 or 0: tests replace them to
// see the run end. Null restores the real ones.
struct SBSetupSteps {
  int32_t (*m_CommStartup)();
  int32_t (*m_Colours16)();
};
void BSetSetupStepsForTests(const SBSetupSteps* steps);

// Takes down whatever the set-up made, in order, also after a set-up that threw half way. 1.
int32_t BShutdown();
