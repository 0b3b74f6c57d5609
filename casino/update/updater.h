// The updater's work: wait until the program it restarts may start, wait the seconds asked for,
// tell the player what it was asked to, and start the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "casino/update/updatetext.h"

inline constexpr const char CASINO_INSTANCE_NAME[] = "Vorrin_Casino";
inline constexpr const char INSTALLER_INSTANCE_NAME[] = "Vorrin_Installer";
inline constexpr uint32_t UPDATE_GUARD_WAIT_MS = 10000;
inline constexpr uint32_t UPDATE_GUARD_POLL_MS = 100;
inline constexpr const char UPDATE_CLIENT_PROGRAM[] = "casino";

struct SUpdaterHooks {
  std::function<void(uint32_t ms)> m_Sleep;
  std::function<void(const char* caption, const char* text)> m_Show;
};
// Real sleeps; messages in a message box of the display (stderr headless).
SUpdaterHooks SystemUpdaterHooks();

// What is started: the program's name (as xStartProgram takes it) and its arguments.
struct SUpdateStart {
  std::string m_Program;
  std::vector<std::string> m_Arguments;
  std::string m_Guard;  // the single-instance name that must be free first
};
// The client of clientFolder unless the text names a program.
SUpdateStart ChooseUpdateStart(const SUpdateRequest& request, const std::string& clientFolder);

// 0 when the program started; 1 otherwise (the player told unless silent).
int32_t RunUpdate(const SUpdateRequest& request, const SUpdaterHooks& hooks);
